#pragma once
// The bridge to the native Amazon Insights extension: A/B-test variations and custom events of a game.
// Static; the native context is made on first use. Without the extension every call answers nothing
// (isVariationLoaded false), except getVariationVariable, which raises an error. Loop thread only.
#include <functional>
#include <memory>
#include <string>

#include "bridges/amazoninsights/IAmazonInsights.h"
#include "rt/events/Event.h"
#include "rt/events/EventDispatcher.h"

namespace shell {

// A native status report, re-dispatched on AmazonInsightsExtension::eventHandler.
class AmazonInsightsStatusEvent : public rt::Event {
public:
  static constexpr const char* STATUS = "status";
  AmazonInsightsStatusEvent(std::string code, std::string level)
      : rt::Event(STATUS), code(std::move(code)), level(std::move(level)) {}
  std::string code;
  std::string level;
};

class AmazonInsightsExtension {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.amazoninsights";
  static constexpr const char* CONTEXT_TYPE = "AmazonInsightsExtension";

  // Told of every native status report after initialize; unset.
  static std::function<void(const std::string& code, const std::string& level)> statusCallback;
  static rt::EventDispatcher& eventHandler();

  static void initialize(const std::string& a, const std::string& b);
  static void loadVariations(const std::string& project);
  static void recordCustomEvent(const std::string& eventName);
  static bool isVariationLoaded(const std::string& project);
  // Throws rt::Error when the native side gives no answer.
  static std::string getVariationVariable(const std::string& project, const std::string& variable,
                                          const std::string& defaultValue = "");
  static void reset();
};

// The bridge as ShellServices holds it.
class AmazonInsights : public IAmazonInsights {
public:
  // Implements IAmazonInsights.
  void initialize(const std::string& a, const std::string& b) override { AmazonInsightsExtension::initialize(a, b); }
  void loadVariations(const std::string& project) override { AmazonInsightsExtension::loadVariations(project); }
  bool isVariationLoaded(const std::string& project) override {
    return AmazonInsightsExtension::isVariationLoaded(project);
  }
  void recordCustomEvent(const std::string& eventName) override {
    AmazonInsightsExtension::recordCustomEvent(eventName);
  }
  std::string getVariationVariable(const std::string& project, const std::string& variable,
                                   const std::string& defaultValue) override {
    return AmazonInsightsExtension::getVariationVariable(project, variable, defaultValue);
  }
};

}  // namespace shell
