/*
 * Boots the shell when the wrapper reaches the stage, then stays as the holder of its shared state
 * and its debug output. init reads the settings first, since nearly every later step is switched
 * by one, and then starts outside services, builds the context, prepares the stage, and makes the
 * controller and its game service. Steps the app can do without run through optionalStep, so one
 * failure is logged and start-up goes on. The statics (instance, ctx, appController, screen and
 * render values) are read by other classes and are put back by resetStatics. The device store
 * answers later through events, which fill in default values and pass a stored message to the
 * overlays.
 */
#include "qvgamewrapper/QVGameWrapper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "apis/IDeviceStore.h"
#include "bridges/wrappertools/WrapperTools.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/IAppController.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/text/TextUtil.h"
#include "rt/value/Value.h"

namespace shell {

// Does not own the wrapper: the constructor sets it and the destructor clears it.
QVGameWrapper* QVGameWrapper::instance = nullptr;
std::shared_ptr<IAppController> QVGameWrapper::appController;
std::shared_ptr<AppContext> QVGameWrapper::ctx;
rt::Rect QVGameWrapper::originalScreenRect;
std::string QVGameWrapper::ORIENTATION = "unknown";
std::string QVGameWrapper::renderMode = "cpu";
double QVGameWrapper::sessionId = 0;

namespace {

// Offset of the first byte after `count` UTF-8 characters (the whole text when it has fewer).
std::size_t utf8Offset(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are skipped before the count is
    // compared, so the offset never falls inside a character. For the bytes C3 A9 31 (two
    // characters) and count 1 the result is 2, not 1.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == count) return i;
    ++seen;
  }
  return text.size();
}

// Counts the bytes that begin a character, so the three bytes C3 A9 31 count as 2.
std::size_t utf8Length(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Catches std::exception only; anything else thrown leaves init. What the step changed before it
// threw stays changed. The message is redacted because an exception's text may quote a setting.
template <class F>
void QVGameWrapper::optionalStep(const char* name, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    rt::logWarning(LOG_TAG, ALSettings::redactSecrets(std::string("start-up step \"") + name +
                                                      "\" failed and was skipped: " + e.what()));
  }
}

void QVGameWrapper::resetStatics() {
  instance = nullptr;
  appController.reset();
  ctx.reset();
  originalScreenRect = {};
  ORIENTATION = "unknown";
  renderMode = "cpu";
  sessionId = 0;
}

// Constructing this object registers the reset, so nothing in the class has to call it.
const ShellServices::Registration resetRegistered{"QVGameWrapper", ShellServices::ResetStage::Screens,
                                                  &QVGameWrapper::resetStatics};

QVGameWrapper::QVGameWrapper(ApplicationDescriptor descriptor) : descriptor_(std::move(descriptor)) {
  instance = this;
  // The writer holds a bare this, so it must be taken away before the wrapper is gone; the
  // destructor does that.
  setDebugWriter([this](const std::string& text) { textDebug(text); });
  // The object cannot be on a stage while it is being built; the start-up waits for it.
  addedListener_ = listen(rt::events::ADDED_TO_STAGE, [this](rt::Event&) {
    addedListener_.reset();
    init();
  });
}

QVGameWrapper::~QVGameWrapper() {
  // With two wrappers the newer one is the instance, and destroying the older must leave the newer
  // one's pointer and debug writer alone.
  if (instance == this) {
    instance = nullptr;
    setDebugWriter(nullptr);
  }
}

// The order matters: settings before any step that reads them, the context before the stage,
// statistics and controller steps that dereference it, and the controller before the game service
// that is handed to it.
void QVGameWrapper::init() {
  if (started_) return;
  started_ = true;
  ShellServices& services = ShellServices::current();
  rt::Stage& stage = *this->stage();

  WrapperTools::logDebug(LOG_TAG, "Start Init");
  // Milliseconds since the epoch; a double holds such a count exactly, being far below 2^53.
  sessionId = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  loadSettings();
  // "true" turns on both the panel and the native log, "logcat" the native log alone, and any
  // other value neither.
  const auto dbg = ALSettings::getSetting("dbg");
  panelOn_ = dbg == "true";
  nativeLogOn_ = dbg == "true" || dbg == "logcat";
  renderMode = ALSettings::renderMode();

  startOutsideServices();
  if (ALSettings::has("var")) applyVarSetting();
  showGameStartAd = ALSettings::isTrue("gsa");
  show3rdPartyWithInternal = ALSettings::isTrue("gas");
  if (ALSettings::has("pht") && services.sdks->playHavenSupported()) {
    optionalStep("PlayHaven", [&] {
      services.sdks->startPlayHaven(*ALSettings::getSetting("pht"), ALSettings::getSetting("phs"));
      services.sdks->reportPlayHavenGameOpen();
    });
  }
  if (ALSettings::has("gif")) {
    useGiftiz = true;
    optionalStep("Giftiz", [&] { giftizOverlay = services.crossPromotion->makeGiftizOverlay(stage); });
  }
  if (services.device->supportsOrientationChange()) initialOrientation = services.device->orientation();

  const auto ctxSetting = ALSettings::getSetting("ctx");
  // An unset dso also differs from "skip", so the store is started unless it is expressly turned
  // off.
  if (ALSettings::getSetting("dso") != "skip") startDeviceStore(ctxSetting);
  buildContext(ctxSetting);
  prepareStage();
  startStatistics();
  if (auto ovr = ALSettings::getSetting("ovr")) {
    // Each entry is a step of its own, so one overlay that fails does not stop those after it.
    for (const std::string& entry : splitText(*ovr, ';'))
      optionalStep("overlay", [&] { services.overlays->registerOverlay(entry); });
  }
  optionalStep("quick launch", [&] { services.crossPromotion->makeQuickLaunchManager(); });
  createController();
  createAdapters();
  chooseGameService();
  alwaysNativeLine("Fully Initialized.");
  optionalStep("app started statistic",
               [&] { services.gameData->logStat(IGameDataAPI::STAT_APP_STARTED); });
  startNotificationPolls(ctxSetting);
  // Last, because a Gramble service replaces the one chooseGameService has set.
  startGramble();
}

// Never stops the start-up: a missing descriptor clears the settings, and one that cannot be
// parsed is logged.
void QVGameWrapper::loadSettings() {
  if (!descriptor_.text) {
    ALSettings::reset();
    rt::logWarning(LOG_TAG, "no application descriptor found (" + descriptor_.source +
                                "); starting with no settings, in the desktop context");
    return;
  }
  try {
    ALSettings::loadXML(*descriptor_.text);
  } catch (const std::exception& e) {
    rt::logError(LOG_TAG, std::string(e.what()) + " (" + descriptor_.source +
                              "); starting with no settings, in the desktop context");
  }
}

void QVGameWrapper::startOutsideServices() {
  ShellServices& services = ShellServices::current();
  IOutsideSdks& sdks = *services.sdks;
  if (auto requests = ALSettings::getNumber("rat"); requests && sdks.ratingPromptSupported()) {
    optionalStep("rating prompt", [&] {
      RatingPromptOptions options{"",        "Rate This Game",
                                  "If you like this app, please take a moment to rate it.  Thanks!",
                                  "Rate Now", "Not Now", "Don't ask again", 0, *requests, 0, 1};
      rateBox = sdks.createRatingPrompt(options);
      // A factory that returns null leaves the rating prompt off, as does one that throws.
      useRateBox = rateBox != nullptr;
    });
  }
  if (ALSettings::has("kik") && sdks.kiipSupported()) {
    optionalStep("Kiip", [&] {
      sdks.startKiip(*ALSettings::getSetting("kik"), ALSettings::getSetting("kis"));
      // Set inside the step, after the start call, so a failed start leaves it unset.
      // tinyPartnersActive and pocketChangeActive below are set before their steps and so stay
      // true even when the step fails.
      kiipActive = true;
    });
  }
  if (ALSettings::has("kok") && sdks.kochavaSupported())
    optionalStep("Kochava", [&] { sdks.startKochava(*ALSettings::getSetting("kok")); });
  if (ALSettings::has("tpa")) {
    tinyPartnersActive = true;
    optionalStep("TinyPartners", [&] { tinyPartners = services.crossPromotion->makeTinyPartners(); });
  }
  if (ALSettings::isTrue("cpm")) useCPMstar = true;
  if (ALSettings::has("apb"))
    optionalStep("Appebee logging", [&] { services.appebee->setLoggingEnabled(true); });
  if (ALSettings::has("mat")) {
    optionalStep("MobileAppTracker", [&] {
      sdks.initMobileAppTracker(ALSettings::getSubSetting("mat", "id"), ALSettings::getSubSetting("mat", "key"));
      sdks.reportMobileAppTrackerInstall();
    });
  }
  if (auto pcm = ALSettings::getSetting("pcm")) {
    pocketChangeActive = true;
    optionalStep("PocketChange", [&] { services.pocketChange->init(*pcm); });
    if (ALSettings::isTrue("pcs")) pocketChangeRewardOnGameStart = true;
  }
}

// Call only when var is set, since the setting is dereferenced unchecked.
void QVGameWrapper::applyVarSetting() {
  for (GameConfig::VarPair& pair : GameConfig::parseVarSetting(*ALSettings::getSetting("var"))) {
    // Logged before the move below empties the value. "null" is only the log's word for a missing
    // value; the config receives the missing value itself.
    textDebug("Adding variable:" + pair.name + " with value:" + pair.value.value_or("null"));
    GameConfig::set(pair.name, std::move(pair.value));
  }
}

void QVGameWrapper::startDeviceStore(const std::optional<std::string>& ctxSetting) {
  ShellServices& services = ShellServices::current();
  const std::string xido = services.xido->getXIDO();
  alwaysNativeLine("xido:" + xido);
  optionalStep("device store", [&] {
    deviceStore_ = services.deviceStore->prefetch(xido, services.xido->getPackageName(), ctxSetting);
  });
  // Null when the prefetch threw or returned nothing; then no listener is set and neither store
  // handler runs.
  if (!deviceStore_) return;
  syncedListener_ =
      deviceStore_->listen(IDeviceStore::EVENT_SYNCED, [this](rt::Event& e) { onDeviceStoreReady(e); });
  offlineListener_ =
      deviceStore_->listen(IDeviceStore::EVENT_OFFLINE, [this](rt::Event& e) { onDeviceStoreOffline(e); });
}

void QVGameWrapper::buildContext(const std::optional<std::string>& ctxSetting) {
  ShellServices& services = ShellServices::current();
  ctx = AppContext::fromSetting(ctxSetting);
  // Only an explicit "desktop" counts; an unset ctx does not size the window. One of the two
  // dimensions is enough.
  if (ctxSetting == "desktop") {
    auto width = ALSettings::getWholeNumber("wid");
    auto height = ALSettings::getWholeNumber("hei");
    if (width || height) optionalStep("window size", [&] { services.device->setWindowSize(width, height); });
  }
  if (ALSettings::isTrue("loc")) ctx->useMoreGames = false;
  const std::string platformName = ctx->getPlatformName();
  optionalStep("install referral", [&] { services.referral->run(platformName); });
  // An unset dev leaves the developer empty, and the more-games address then has no developer
  // segment.
  ctx->developer = ALSettings::getSetting("dev");
}

void QVGameWrapper::prepareStage() {
  ShellServices& services = ShellServices::current();
  rt::Stage& stage = *this->stage();
  // Taken before the scale mode is changed below, and passed to the controller later.
  originalScreenRect = {0, 0, stage.stageWidth(), stage.stageHeight()};
  // A square stage counts as portrait, since only a greater width makes it landscape.
  ORIENTATION = originalScreenRect.width > originalScreenRect.height ? "landscape" : "portrait";
  if (ALSettings::isTrue("tap")) ctx->wrapperTapToResume = true;

  const auto stg = ALSettings::getSetting("stg");
  auto listenForResizes = [&] {
    if (!resizeListener_)
      resizeListener_ = stage.listen(rt::events::RESIZE, [this](rt::Event& e) { stageResize(e); });
  };
  if (stg == "noScale" || stg == "noScaleForced") {
    // Listening starts before the scale mode changes, so a resize caused by that change is
    // reported too.
    listenForResizes();
    stage.setScaleMode(rt::ScaleMode::NoScale);
    stage.setAlign(rt::StageAlign::parse("TL"));
  } else if (stg == "noScaleBottomAlign") {
    listenForResizes();
    stage.setScaleMode(rt::ScaleMode::NoBorder);
    stage.setAlign(rt::StageAlign::parse("B"));
  }

  if (auto adm = ALSettings::getSetting("adm"); adm && services.sdks->adMobSupported()) {
    // The failure callback may come after the wrapper is gone; the weak pointer then turns it into
    // nothing.
    std::weak_ptr<rt::DisplayObject> weak = weak_from_this();
    optionalStep("AdMob", [&] {
      services.sdks->initAdMob(*adm, [weak] {
        if (auto self = weak.lock()) static_cast<QVGameWrapper&>(*self).onFailedReceiveAd();
      });
    });
  }
  if (auto flr = ALSettings::getSetting("flr")) {
    useFlurry = true;
    optionalStep("Flurry", [&] { services.sdks->startFlurry(*flr); });
  }
  if (stg == "exact" || stg == "exactFit") {
    useExactScale = true;
    stage.setScaleMode(rt::ScaleMode::ExactFit);
  }
  optionalStep("keep awake", [&] { services.device->keepAwake(); });

  const auto qua = ALSettings::getSetting("qua");
  // An unset or unknown qua falls through to Low.
  stage.setQuality(qua == "best"     ? rt::StageQuality::Best
                   : qua == "high"   ? rt::StageQuality::High
                   : qua == "medium" ? rt::StageQuality::Medium
                                     : rt::StageQuality::Low);
  if (ALSettings::getSetting("spl") == "false") ctx->skipSplash = true;
}

// Both calls share one step, so if init throws, the device identifier is not logged either.
void QVGameWrapper::startStatistics() {
  ShellServices& services = ShellServices::current();
  optionalStep("statistics", [&] {
    services.gameData->init(ALSettings::applicationId(), services.referral->getDeviceID(), ctx->getPlatformName(),
                            ALSettings::getSetting("mod") == "multi");
    services.gameData->logStat(IGameDataAPI::STAT_DEVICE_IDENTIFIER, services.xido->getXIDO());
  });
}

void QVGameWrapper::createController() {
  ShellServices& services = ShellServices::current();
  rt::Stage& stage = *this->stage();
  // appController stays null while the controller's constructor runs.
  std::shared_ptr<IAppController> controller;
  try {
    controller = ALSettings::getSetting("mod") == "multi"
                     ? services.controllers->makeMultiAppController(stage, originalScreenRect, ctx)
                     : services.controllers->makeSingleAppController(stage, originalScreenRect, ctx);
  } catch (const std::exception& e) {
    // Start-up goes on without a controller: appController stays null, and the steps that use it
    // check for that.
    rt::logError(LOG_TAG, ALSettings::redactSecrets(std::string("the app controller could not be made: ") + e.what()));
  }
  appController = std::move(controller);
}

void QVGameWrapper::createAdapters() {
  ShellServices& services = ShellServices::current();
  for (const InterstitialAdapterEntry& entry : INTERSTITIAL_ADAPTERS) {
    if (!ALSettings::has(entry.key)) continue;
    // Only adapters whose key is set are made, and one that throws does not keep the rest from
    // being tried.
    optionalStep(entry.adapterClass, [&] { services.adAdapters->makeAdapter(entry.adapterClass); });
  }
}

// A service from goo is only a first choice: agc replaces it, and so does gsv when agc is unset. A
// gsv other than "gogamingo" selects the null service even with goo set.
void QVGameWrapper::chooseGameService() {
  if (!appController) return;
  IGameServiceFactory& factory = *ShellServices::current().gameServices;
  std::shared_ptr<IGameServicesAPI> service;
  try {
    if (ALSettings::has("goo")) service = factory.makeGooglePlayGameService();
    if (auto agc = ALSettings::getSetting("agc")) {
      // Features are found as words anywhere in the text, in any letter case:
      // "Achievements;WhisperSync" turns on achievements and whispersync but not leaderboards.
      const std::string words = rt::lowerCase(*agc);
      GameCircleFeatures features{words.find("achievements") != std::string::npos,
                                  words.find("leaderboards") != std::string::npos,
                                  words.find("whispersync") != std::string::npos};
      service = factory.makeAmazonGameCircleService(features);
      // A failed initialize is logged, and the service is still handed to the controller.
      optionalStep("GameCircle", [&] { service->initialize(); });
    } else if (auto gsv = ALSettings::getSetting("gsv")) {
      if (*gsv == "gogamingo") {
        service = factory.makeGogamingoService(ALSettings::getSetting("gog"), *stage());
        optionalStep("Gogamingo", [&] { service->initialize(); });
      } else {
        service = factory.makeNullGameService();
      }
    }
    if (!service) service = factory.makeNullGameService();
  } catch (const std::exception& e) {
    rt::logWarning(LOG_TAG, ALSettings::redactSecrets(std::string("the game service could not be made: ") + e.what() +
                                                      "; using none"));
    // Drops a service made before the throw as well, so the controller gets the null service below
    // instead of a half-finished choice.
    service.reset();
  }
  if (!service) service = std::make_shared<NullGameService>();
  appController->setGameServicesAPI(std::move(service));
}

void QVGameWrapper::startNotificationPolls(const std::optional<std::string>& ctxSetting) {
  auto channels = ALSettings::getSetting("not");
  if (!channels) return;
  INotifyPolling& polling = *ShellServices::current().notifications;
  for (const std::string& channel : splitText(*channels, ';')) {
    // Caught per channel, so the channels after a failing one are still polled.
    try {
      polling.checkPollService(channel, ctxSetting);
    } catch (const std::exception& e) {
      textDebug(std::string("Error creating poll service:") + e.what());
    }
  }
}

void QVGameWrapper::startGramble() {
  ShellServices& services = ShellServices::current();
  if (ALSettings::has("gra")) {
    optionalStep("Gramble", [&] {
      services.crossPromotion->makeGrambleOverlay(*stage());
      auto service = services.gameServices->makeGrambleService();
      // Replaces the service set earlier; a null result leaves that one in place.
      if (service && appController) appController->setGameServicesAPI(std::move(service));
    });
  }
  if (ALSettings::has("grs")) {
    optionalStep("Gramble social layer", [&] {
      auto service = services.gameServices->makeGrambleSocial();
      if (!service) return;
      // Initialised before it is handed over, so a throw here leaves the earlier service in use.
      // With both gra and grs set, this later one wins.
      service->initialize();
      if (appController) appController->setGameServicesAPI(std::move(service));
    });
  }
}

void QVGameWrapper::textDebug(const std::string& text) {
  if (nativeLogOn_) WrapperTools::logDebug(LOG_TAG, ALSettings::redactSecrets(text));
  if (panelOn_) writePanel(text);
}

// Unlike textDebug, writes to the native log whatever dbg says; the panel still follows dbg.
void QVGameWrapper::alwaysNativeLine(const std::string& text) {
  WrapperTools::logDebug(LOG_TAG, ALSettings::redactSecrets(text));
  if (panelOn_) writePanel(text);
}

// Makes the panel on first use and shows it again if a click had hidden it. Text arrives here
// unredacted, so the redaction must stay.
void QVGameWrapper::writePanel(const std::string& text) {
  if (!panel_) setupTextDebug();
  panel_->appendText(ALSettings::redactSecrets(text) + "\n");
  panel_->setVisible(true);
}

void QVGameWrapper::setupTextDebug() {
  if (panel_) return;
  panel_ = rt::make<rt::TextField>();
  panel_->setName("textDebug");
  panel_->setFieldSize(600, 600);
  panel_->setPosition(0, 0);
  panel_->setSelectable(false);
  rt::TextFormat format;
  format.color = 0xFF0000;
  panel_->setFormat(format);
  panel_->setBackground(true, 0xFFFFFF);
  panel_->setMultiline(true);
  panel_->setWordWrap(true);
  panel_->addEventListener(rt::events::CLICK, [this](rt::Event& e) { hideText(e); });
  addChild(panel_);
}

// Each click drops the first 500 characters, so a long log can be paged through: 1200 characters
// become 700, then 200, and the third click empties and hides the panel. Exactly 500 characters
// are cleared at once.
void QVGameWrapper::hideText(rt::Event&) {
  if (!panel_) return;
  const std::string& text = panel_->text();
  if (utf8Length(text) > 500) {
    panel_->setText(text.substr(utf8Offset(text, 500)));
  } else {
    panel_->setText("");
    panel_->setVisible(false);
  }
}

void QVGameWrapper::stageResize(rt::Event&) {
  if (rt::Stage* stage = this->stage())
    textDebug(rt::numberToText(stage->stageWidth()) + " x " + rt::numberToText(stage->stageHeight()));
}

void QVGameWrapper::onFailedReceiveAd() { textDebug("Admob failed to load"); }

void QVGameWrapper::onDeviceStoreReady(rt::Event&) {
  if (!deviceStore_) return;
  // One sync is enough; later ones must not apply the defaults or show the message again.
  syncedListener_.reset();
  auto dso = ALSettings::getSetting("dso");
  // Without dso this ends here, so the stored message is not looked at and nothing is flushed.
  if (!dso) return;
  IDeviceStore& store = *deviceStore_;
  for (const std::string& item : splitText(*dso, ';')) {
    std::vector<std::string> fields = splitText(item, ',');
    // An item without a value names no default.
    if (fields.size() < 2 || fields[0].empty()) continue;
    // A stored value wins over a default. "a,1;b,2" sets a to "1" and b to "2" only where they
    // have no value; fields after the second are ignored.
    if (!store.hasValue(fields[0])) store.setValue(fields[0], fields[1]);
  }
  store.dump();
  const std::string messageKey = "air." + ALSettings::applicationId() + "_message";
  if (store.hasValue(messageKey)) {
    nlohmann::json message = store.value(messageKey);
    // A string is passed as its bare text, because dump() would put quotes round it; any other
    // value goes as its JSON text.
    ShellServices::current().overlays->checkOverlaysWithGameLocation(message.is_string() ? message.get<std::string>()
                                                                                         : message.dump());
    // Written only after the overlays took the message, so a throw above leaves it as it was.
    store.setValue(messageKey, "complete");
  }
  store.flush();
}

// The synced listener is kept, so a sync that comes after this still applies the defaults.
void QVGameWrapper::onDeviceStoreOffline(rt::Event&) {
  textDebug("DSO is offline.  Dumping values.");
  if (deviceStore_) deviceStore_->dump();
}

// Prefers the stage the wrapper is on; with no wrapper, or one not yet on a stage, it gives the
// runtime's own.
rt::Stage& rootStage() {
  if (QVGameWrapper::instance)
    if (rt::Stage* stage = QVGameWrapper::instance->stage()) return *stage;
  return rt::Runtime::current().stage();
}

}  // namespace shell
