#pragma once
// Test doubles of every service the shell's start-up reaches, all writing one trace of what was
// asked of them, in order. Each test builds its own (ShellFixture builds a full set).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ShellServices.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "rt/core/Error.h"
#include "rt/display/Stage.h"

namespace shell::testing {

using Trace = std::shared_ptr<std::vector<std::string>>;

// Keeps an absent value apart from an empty one: nullopt prints as <absent>, while an empty string
// prints as nothing and leaves just the separating space in the line.
inline std::string optionalText(const std::optional<std::string>& value) { return value ? *value : "<absent>"; }

class RecordingGameData : public IGameDataAPI {
public:
  explicit RecordingGameData(Trace trace) : trace_(std::move(trace)) {}
  void init(const std::string& gameId, const std::string& deviceId, const std::string& context, bool combo) override {
    trace_->push_back("stats.init " + gameId + " " + deviceId + " " + context + (combo ? " hub" : " single"));
  }
  void logStat(int stat, const std::string& data) override {
    // The data part and its space are dropped when empty: stat 7 with no data gives "stats.logStat
    // 7", and with "x" it gives "stats.logStat 7 x".
    trace_->push_back("stats.logStat " + std::to_string(stat) + (data.empty() ? "" : " " + data));
  }

private:
  Trace trace_;
};

// A working key-value store held in memory, so what the shell writes can be read back. Writes,
// dump and flush are traced but reads are not. A test can fill data directly to seed values
// without adding trace lines.
class FakeDeviceStore : public IDeviceStore {
public:
  explicit FakeDeviceStore(Trace trace) : trace_(std::move(trace)) {}
  nlohmann::json data = nlohmann::json::object();
  // A key stored as JSON null counts as having no value. The contains() check must come first,
  // because the const operator[] of nlohmann::json may not be used with a missing key.
  bool hasValue(const std::string& key) const override { return data.contains(key) && !data[key].is_null(); }
  // A missing key yields a null JSON value rather than an exception.
  nlohmann::json value(const std::string& key) const override { return data.value(key, nlohmann::json()); }
  void setValue(const std::string& key, nlohmann::json value) override {
    // The text is taken before the value is moved into data. It is JSON, so a string keeps its
    // quotes: key k with the string a gives store.set k="a", while the number 5 gives store.set
    // k=5.
    trace_->push_back("store.set " + key + "=" + value.dump());
    data[key] = std::move(value);
  }
  void dump() override { trace_->push_back("store.dump"); }
  void flush() override { trace_->push_back("store.flush"); }

private:
  Trace trace_;
};

class RecordingDeviceStoreService : public IDeviceStoreService {
public:
  explicit RecordingDeviceStoreService(Trace trace) : trace_(std::move(trace)) {}
  // Null until the first prefetch(), then the store made by the latest one. It shares ownership
  // with the caller and keeps the concrete type, so a test can reach data. Another prefetch()
  // replaces it with an empty store; earlier contents are not carried over.
  std::shared_ptr<FakeDeviceStore> store;
  std::shared_ptr<IDeviceStore> prefetch(const std::string& xido, const std::string& packageName,
                                         const std::optional<std::string>& context) override {
    trace_->push_back("store.prefetch " + xido + " " + packageName + " " + optionalText(context));
    store = std::make_shared<FakeDeviceStore>(trace_);
    return store;
  }

private:
  Trace trace_;
};

class RecordingXido : public IXido {
public:
  explicit RecordingXido(Trace trace) : trace_(std::move(trace)) {}
  std::string getXIDO() override { return "XIDO-1"; }
  // Differs by its "air." prefix from the default id in ShellFixture's descriptor, so a trace line
  // shows which of the two was passed on.
  std::string getPackageName() override { return "air.com.quorvel.lumvar"; }

private:
  Trace trace_;
};

class RecordingReferral : public IReferralExtension {
public:
  explicit RecordingReferral(Trace trace) : trace_(std::move(trace)) {}
  void run(const std::string& context) override { trace_->push_back("referral.run " + context); }
  std::string getDeviceID() override { return "REF-DEVICE"; }

private:
  Trace trace_;
};

class RecordingOverlays : public IOverlayManager {
public:
  explicit RecordingOverlays(Trace trace) : trace_(std::move(trace)) {}
  void registerOverlay(const std::string& entry) override { trace_->push_back("overlays.register " + entry); }
  void checkOverlaysWithGameLocation(const std::string& location) override {
    trace_->push_back("overlays.location " + location);
  }

private:
  Trace trace_;
};

class RecordingCrossPromotion : public ICrossPromotion {
public:
  explicit RecordingCrossPromotion(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<TinyPartners> makeTinyPartners() override { return note("promo.tinyPartners"); }
  std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage&) override { return note("promo.giftiz"); }
  std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() override { return note("promo.quickLaunch"); }
  std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage&) override { return note("promo.grambleOverlay"); }

private:
  // Returning std::nullptr_t lets one helper serve all four factories, since it converts to each
  // of their shared_ptr types. Callers therefore get a null object every time.
  std::nullptr_t note(const char* what) {
    trace_->push_back(what);
    return nullptr;
  }
  Trace trace_;
};

class RecordingAdapters : public IAdAdapterFactory {
public:
  explicit RecordingAdapters(Trace trace) : trace_(std::move(trace)) {}
  void makeAdapter(const std::string& adapterClass) override { trace_->push_back("adapter " + adapterClass); }

private:
  Trace trace_;
};

// Carries the name its factory gave it, and that same name appears in the make, initialize and
// controller lines, which lets one service be followed through the trace.
class NamedService : public NullGameService {
public:
  NamedService(Trace trace, std::string name) : trace_(std::move(trace)), name_(std::move(name)) {}
  void initialize() override { trace_->push_back("service.initialize " + name_); }
  std::string getName() override { return name_; }

private:
  Trace trace_;
  std::string name_;
};

class RecordingGameServices : public IGameServiceFactory {
public:
  explicit RecordingGameServices(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<IGameServicesAPI> makeGooglePlayGameService() override { return make("GooglePlayGameServices"); }
  std::shared_ptr<IGameServicesAPI> makeAmazonGameCircleService(const GameCircleFeatures& f) override {
    // The enabled features become part of the service's name, in this fixed order: achievements
    // and whispersync without leaderboards gives "amazongamecircle achievements whispersync".
    return make(std::string("amazongamecircle") + (f.achievements ? " achievements" : "") +
                (f.leaderboards ? " leaderboards" : "") + (f.whispersync ? " whispersync" : ""));
  }
  std::shared_ptr<IGameServicesAPI> makeGogamingoService(const std::optional<std::string>& gameId,
                                                         rt::Stage&) override {
    return make("gogamingo " + optionalText(gameId));
  }
  std::shared_ptr<IGameServicesAPI> makeNullGameService() override { return make("Dummy Service"); }
  std::shared_ptr<IGameServicesAPI> makeGrambleService() override { return make("gramble"); }
  std::shared_ptr<IGameServicesAPI> makeGrambleSocial() override { return make("GrambleNov2013"); }

private:
  // Making a service and initializing it are separate trace lines, so a service that was created
  // but never initialized shows only the first.
  std::shared_ptr<IGameServicesAPI> make(const std::string& name) {
    trace_->push_back("service.make " + name);
    return std::make_shared<NamedService>(trace_, name);
  }
  Trace trace_;
};

class RecordingController : public NullAppController {
public:
  explicit RecordingController(Trace trace) : trace_(std::move(trace)) {}
  void setGameServicesAPI(std::shared_ptr<IGameServicesAPI> service) override {
    trace_->push_back("controller.gameService " + (service ? service->getName() : "<none>"));
    NullAppController::setGameServicesAPI(std::move(service));
  }

private:
  Trace trace_;
};

class RecordingControllers : public IControllerFactory {
public:
  explicit RecordingControllers(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<IAppController> makeSingleAppController(rt::Stage&, const rt::Rect& rect,
                                                          std::shared_ptr<AppContext>) override {
    return make("single", rect);
  }
  std::shared_ptr<IAppController> makeMultiAppController(rt::Stage&, const rt::Rect& rect,
                                                         std::shared_ptr<AppContext>) override {
    return make("multi", rect);
  }

private:
  std::shared_ptr<IAppController> make(const std::string& kind, const rt::Rect& rect) {
    // Sizes are cut to whole numbers, so 599.9 prints as 599. The suffix appears when
    // QVGameWrapper::appController is already set at the moment of creation, which makes the order
    // of creating and assigning the controller visible.
    trace_->push_back("controller.make " + kind + " " + std::to_string(static_cast<int>(rect.width)) + "x" +
                      std::to_string(static_cast<int>(rect.height)) +
                      (QVGameWrapper::appController ? " (controller already set)" : ""));
    return std::make_shared<RecordingController>(trace_);
  }
  Trace trace_;
};

class RecordingNotifications : public INotifyPolling {
public:
  explicit RecordingNotifications(Trace trace) : trace_(std::move(trace)) {}
  void checkPollService(const std::string& channel, const std::optional<std::string>& context) override {
    trace_->push_back("notify.poll " + channel + " " + optionalText(context));
    // The channel name "broken" is the switch for a failing poll. The line is recorded before the
    // throw, so the attempt still shows in the trace.
    if (channel == "broken") throw rt::Error("malformed channel name");
  }

private:
  Trace trace_;
};

class RecordingPocketChange : public IPocketChange {
public:
  explicit RecordingPocketChange(Trace trace) : trace_(std::move(trace)) {}
  void init(const std::string& id) override { trace_->push_back("pocketChange.init " + id); }

private:
  Trace trace_;
};

class RecordingAppebee : public IAppebeeExtension {
public:
  explicit RecordingAppebee(Trace trace) : trace_(std::move(trace)) {}
  void setLoggingEnabled(bool on) override { trace_->push_back(std::string("appebee.logging ") + (on ? "on" : "off")); }

private:
  Trace trace_;
};

// Its conditions are never met, and counted events change nothing.
struct Prompt : IRatingPrompt {
  bool conditionsMet() const override { return false; }
  void incrementEventCount() override {}
};

// Every SDK supported unless switched off; MobileAppTracker fails without an id or key, as its
// native side does.
class RecordingSdks : public IOutsideSdks {
public:
  explicit RecordingSdks(Trace trace) : trace_(std::move(trace)) {}
  // One switch for all five support queries. The start and init methods do not look at it, so a
  // call made despite false is still recorded.
  bool supported = true;
  // Keeps the full options of the latest prompt, as the trace line holds only
  // requestsBeforePrompt, cut to a whole number.
  RatingPromptOptions lastPrompt;
  bool ratingPromptSupported() override { return supported; }
  std::shared_ptr<IRatingPrompt> createRatingPrompt(const RatingPromptOptions& o) override {
    lastPrompt = o;
    trace_->push_back("sdk.ratingPrompt " + std::to_string(static_cast<int>(o.requestsBeforePrompt)));
    return std::make_shared<Prompt>();
  }
  bool kiipSupported() override { return supported; }
  void startKiip(const std::string& k, const std::optional<std::string>& s) override {
    trace_->push_back("sdk.kiip " + k + " " + optionalText(s));
  }
  bool kochavaSupported() override { return supported; }
  void startKochava(const std::string& v) override { trace_->push_back("sdk.kochava " + v); }
  void initMobileAppTracker(const std::optional<std::string>& id, const std::optional<std::string>& key) override {
    trace_->push_back("sdk.mat " + optionalText(id) + " " + optionalText(key));
    // Absent and empty are treated alike for both values. With id "5" and no key, the trace first
    // gets "sdk.mat 5 <absent>" and then the error is thrown.
    if (!id || id->empty() || !key || key->empty())
      throw rt::Error("cannot track advertiser " + optionalText(id) + " without a conversion key");
  }
  void reportMobileAppTrackerInstall() override { trace_->push_back("sdk.matInstall"); }
  bool playHavenSupported() override { return supported; }
  void startPlayHaven(const std::string& t, const std::optional<std::string>& s) override {
    trace_->push_back("sdk.playHaven " + t + " " + optionalText(s));
  }
  void reportPlayHavenGameOpen() override { trace_->push_back("sdk.playHavenOpen"); }
  bool adMobSupported() override { return supported; }
  void initAdMob(const std::string& id, std::function<void()> onFailed) override {
    trace_->push_back("sdk.adMob " + id);
    // The failure callback is kept, not run, so start-up carries on as if nothing had failed until
    // a test calls adMobFailed itself.
    adMobFailed = std::move(onFailed);
  }
  void startFlurry(const std::string& key) override { trace_->push_back("sdk.flurry " + key); }
  void stopFlurry() override {}
  // Empty until initAdMob() has run; calling it before then throws std::bad_function_call. A later
  // initAdMob() replaces it.
  std::function<void()> adMobFailed;

private:
  Trace trace_;
};

class RecordingDevice : public NullDevice {
public:
  explicit RecordingDevice(Trace trace) : trace_(std::move(trace)) {}
  void keepAwake() override { trace_->push_back("device.keepAwake"); }
  void setWindowSize(std::optional<int> w, std::optional<int> h) override {
    // A dimension that was not given prints as a dash: width 800 with no height gives
    // "device.windowSize 800x-".
    trace_->push_back("device.windowSize " + (w ? std::to_string(*w) : "-") + "x" + (h ? std::to_string(*h) : "-"));
  }
  void showShopProductDetails(const std::string& id) override { trace_->push_back("device.shop " + id); }

private:
  Trace trace_;
};

}  // namespace shell::testing
