#pragma once
// The A/B-test and custom-event bridge as the game host's functions reach it. Held by ShellServices;
// loop thread only. The null bridge is a device without the extension: nothing is loaded, and reading
// a variable raises an error, as the missing native side does.
#include <string>

#include "rt/core/Error.h"

namespace shell {

class IAmazonInsights {
public:
  virtual ~IAmazonInsights() = default;
  virtual void initialize(const std::string& a, const std::string& b) = 0;
  virtual void loadVariations(const std::string& project) = 0;
  virtual bool isVariationLoaded(const std::string& project) = 0;
  virtual void recordCustomEvent(const std::string& eventName) = 0;
  // Throws rt::Error when the native side gives no answer.
  virtual std::string getVariationVariable(const std::string& project, const std::string& variable,
                                           const std::string& defaultValue) = 0;
};

class NullAmazonInsights : public IAmazonInsights {
public:
  void initialize(const std::string&, const std::string&) override {}
  void loadVariations(const std::string&) override {}
  bool isVariationLoaded(const std::string&) override { return false; }
  void recordCustomEvent(const std::string&) override {}
  std::string getVariationVariable(const std::string&, const std::string&, const std::string&) override {
    throw rt::Error("Amazon Insights is not available on this device");
  }
};

}  // namespace shell
