#pragma once
// The outside SDKs that start-up switches on (rating prompt, Kiip, Kochava, MobileAppTracker,
// PlayHaven, AdMob, Flurry): platform components whose inner working is theirs. One set per run,
// held by ShellServices; called on the loop thread. The null set reports every SDK unsupported.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rt/core/Error.h"

namespace shell {

// The values the rating prompt is created with, in the order the component takes them.
struct RatingPromptOptions {
  std::string appId;
  std::string title;
  std::string message;
  std::string rateLabel;
  std::string laterLabel;
  std::string neverLabel;
  double first = 0;
  double requestsBeforePrompt = 0;  // how many interstitial requests pass before it may ask
  double third = 0;
  double fourth = 1;
};

class IRatingPrompt {
public:
  virtual ~IRatingPrompt() = default;
  virtual bool conditionsMet() const = 0;
  virtual void incrementEventCount() = 0;
};

class IOutsideSdks {
public:
  virtual ~IOutsideSdks() = default;

  virtual bool ratingPromptSupported() = 0;
  virtual std::shared_ptr<IRatingPrompt> createRatingPrompt(const RatingPromptOptions& options) = 0;
  virtual bool kiipSupported() = 0;
  virtual void startKiip(const std::string& key, const std::optional<std::string>& secret) = 0;
  // A Kiip moment named by an achievement; nothing until the Kiip SDK is reached.
  virtual void saveKiipMoment(const std::string& momentId) {}
  virtual bool kochavaSupported() = 0;
  virtual void startKochava(const std::string& value) = 0;
  // Throws when the native side is missing or the id or key is missing or empty.
  virtual void initMobileAppTracker(const std::optional<std::string>& advertiserId,
                                    const std::optional<std::string>& conversionKey) = 0;
  virtual void reportMobileAppTrackerInstall() = 0;
  virtual bool playHavenSupported() = 0;
  virtual void startPlayHaven(const std::string& token, const std::optional<std::string>& secret) = 0;
  virtual void reportPlayHavenGameOpen() = 0;
  virtual bool adMobSupported() = 0;
  virtual void initAdMob(const std::string& id, std::function<void()> onFailedReceiveAd) = 0;
  virtual void startFlurry(const std::string& apiKey) = 0;
  virtual void stopFlurry() = 0;
};

// No outside SDK is present: each reports itself unsupported; MobileAppTracker, which has no such
// check, fails as its missing native side would.
class NullOutsideSdks : public IOutsideSdks {
public:
  bool ratingPromptSupported() override { return false; }
  std::shared_ptr<IRatingPrompt> createRatingPrompt(const RatingPromptOptions&) override { return nullptr; }
  bool kiipSupported() override { return false; }
  void startKiip(const std::string&, const std::optional<std::string>&) override {}
  bool kochavaSupported() override { return false; }
  void startKochava(const std::string&) override {}
  void initMobileAppTracker(const std::optional<std::string>&, const std::optional<std::string>&) override {
    throw rt::Error("MobileAppTracker is not available on this device");
  }
  void reportMobileAppTrackerInstall() override {}
  bool playHavenSupported() override { return false; }
  void startPlayHaven(const std::string&, const std::optional<std::string>&) override {}
  void reportPlayHavenGameOpen() override {}
  bool adMobSupported() override { return false; }
  void initAdMob(const std::string&, std::function<void()>) override {}
  void startFlurry(const std::string&) override {}
  void stopFlurry() override {}
};

}  // namespace shell
