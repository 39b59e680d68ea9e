#pragma once
// The shell started for real (start-up, the real controllers, the game host) on a headless runtime,
// loading a fixture game module, with the services the host reaches recording into the fixture's
// trace, together with the host's and the controller's log lines ("log: ..." and "log2: ..." for
// errors) and, with setting dbg "logcat", the debug lines ("native QVGameWrapper: ..."). One per test.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "qvgamewrapper/AppController.h"
#include "qvgamewrapper/ControllerFactory.h"
#include "qvgamewrapper/GameWrapper.h"
#include "rt/display/Stage.h"
#include "rt/module/Module.h"
#include "ui/ICommand.h"

namespace shell::testing {

class RecordingInterstitials : public IIntersitialAdManager {
public:
  explicit RecordingInterstitials(Trace trace) : trace_(std::move(trace)) {}
  void showAd(const std::string& location) override { trace_->push_back("ads.showAd " + location); }
  void gameEnd() override { trace_->push_back("ads.gameEnd"); }
  void receiveGameState(const std::string& state) override { trace_->push_back("ads.gameState " + state); }

private:
  Trace trace_;
};

class RecordingBanner : public IInGameAd {
public:
  explicit RecordingBanner(Trace trace) : trace_(std::move(trace)) {}
  void setLog(Log) override {}
  void loadAndShowAd(int x, int y) override {
    trace_->push_back("banner.show " + std::to_string(x) + "," + std::to_string(y));
  }
  void showNextAd() override { trace_->push_back("banner.next"); }
  void shutdownAd() override { trace_->push_back("banner.shutdown"); }

private:
  Trace trace_;
};

class RecordingBanners : public IInGameAdFactory {
public:
  explicit RecordingBanners(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<IInGameAd> makeInGameAd(rt::Stage&, std::shared_ptr<AppContext>, const std::string& gameId) override {
    trace_->push_back("banner.make " + gameId);
    return std::make_shared<RecordingBanner>(trace_);
  }

private:
  Trace trace_;
};

class RecordingMoreGames : public IMoreGamesPageFactory {
public:
  explicit RecordingMoreGames(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<ICommand> closeCommand;
  std::shared_ptr<rt::DisplayObject> makeMoreGamesPage(const rt::Rect& rect, std::shared_ptr<ICommand> close,
                                                       std::shared_ptr<AppContext>, const std::string& gameId,
                                                       const std::string& base) override {
    trace_->push_back("moreGames.open " + gameId + " [" + base + "] " + std::to_string(int(rect.width)) + "x" +
                      std::to_string(int(rect.height)) + " " + close->getLabel());
    closeCommand = std::move(close);
    auto page = rt::make<rt::Container>();
    page->setName("moreGamesPage");
    return page;
  }

private:
  Trace trace_;
};

// The cross-promotion pieces as the host reaches them once they run.
class HostCrossPromotion : public ICrossPromotion {
public:
  explicit HostCrossPromotion(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<TinyPartners> makeTinyPartners() override { return nullptr; }
  std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage&) override { return nullptr; }
  std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() override { return nullptr; }
  std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage&) override { return nullptr; }
  void checkQuickLaunchLocation(const std::string& location) override { trace_->push_back("quickLaunch " + location); }
  void giftizMissionComplete() override { trace_->push_back("giftiz.missionComplete"); }
  void giftizButtonClicked() override { trace_->push_back("giftiz.buttonClicked"); }
  void showTinyVillagePromo() override { trace_->push_back("tiny.show"); }
  void executeTinyVillagePromo() override { trace_->push_back("tiny.execute"); }

private:
  Trace trace_;
};

class HostGameData : public IGameDataAPI {
public:
  explicit HostGameData(Trace trace) : trace_(std::move(trace)) {}
  void init(const std::string&, const std::string&, const std::string&, bool) override {}
  void logStat(int stat, const std::string& data) override {
    trace_->push_back("stats.logStat " + std::to_string(stat) + (data.empty() ? "" : " " + data));
  }
  void logStat(int stat, const std::string& data, Reply onSuccess, Reply) override {
    logStat(stat, data);
    if (onSuccess) onSuccess(nlohmann::json{{"ok", 1}});
  }
  void comboGameLoaded(const std::string& id) override { trace_->push_back("stats.comboGameLoaded " + id); }
  void unloadComboGame() override { trace_->push_back("stats.unloadComboGame"); }

private:
  Trace trace_;
};

class HostDevice : public NullDevice {
public:
  explicit HostDevice(Trace trace) : trace_(std::move(trace)) {}
  void keepAwake() override { trace_->push_back("device.keepAwake"); }
  void allowSleep() override { trace_->push_back("device.allowSleep"); }

private:
  Trace trace_;
};

class HostFixture : public ShellFixture {
public:
  explicit HostFixture(const std::string& gameModule = LUMVAR_FIXTURE_GAME) {
    GameWrapper::setGameURL(gameModule);
    std::filesystem::copy_file(LUMVAR_SPLASH_BUNDLE, appDirectory / GameWrapper::SPLASH_URL,
                               std::filesystem::copy_options::overwrite_existing);
    ShellServices& s = ShellServices::current();
    s.controllers = std::make_shared<ControllerFactory>();
    s.interstitials = std::make_shared<RecordingInterstitials>(trace);
    s.banners = std::make_shared<RecordingBanners>(trace);
    s.moreGames = moreGames = std::make_shared<RecordingMoreGames>(trace);
    s.crossPromotion = std::make_shared<HostCrossPromotion>(trace);
    s.gameData = std::make_shared<HostGameData>(trace);
    s.device = std::make_shared<HostDevice>(trace);
  }

  // Starts the shell with the settings; its log lines join the trace from here on. The game module
  // has not loaded yet (that takes loop turns).
  // Without recordLogs the logs stay where the controller put them (the desktop console).
  AppController& startShell(const std::vector<std::pair<std::string, std::string>>& settings, bool recordLogs = true) {
    start(settings);
    AppController& app = controller();
    if (!recordLogs) return app;
    LogFn record = [trace = trace](const std::string& text, int level) {
      trace->push_back((level == 0 ? "log: " : "log2: ") + text);
    };
    app.log = record;
    app.gameWrapper->log = record;
    return app;
  }
  // Starts and runs the loop until the game is shown (or a few seconds of frames have passed).
  AppController& startAndLoad(const std::vector<std::pair<std::string, std::string>>& settings,
                              bool recordLogs = true) {
    AppController& app = startShell(settings, recordLogs);
    harness.advanceUntil([&] { return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible(); },
                         600);
    return app;
  }

  AppController& controller() { return dynamic_cast<AppController&>(*QVGameWrapper::appController); }
  GameWrapper& host() { return *controller().gameWrapper; }
  std::shared_ptr<rt::ClassObject> apiClass() {
    return host().apiProxy ? host().apiProxy->apiClass() : nullptr;
  }
  // What the fixture game saw, in order.
  std::vector<std::string> seen() {
    std::vector<std::string> out;
    if (auto cls = apiClass()) {
      const rt::Value list = cls->get("seen");
      for (const rt::Value& v : list.asList()) out.push_back(v.toText());
    }
    return out;
  }
  // The trace entries that are in `wanted`, in the order they happened.
  std::vector<std::string> traceAmong(const std::vector<std::string>& wanted) const {
    std::vector<std::string> out;
    for (const std::string& line : *trace)
      if (std::find(wanted.begin(), wanted.end(), line) != wanted.end()) out.push_back(line);
    return out;
  }
  bool traced(const std::string& line) const { return std::find(trace->begin(), trace->end(), line) != trace->end(); }
  std::size_t countTraced(const std::string& line) const { return std::count(trace->begin(), trace->end(), line); }

  std::shared_ptr<RecordingMoreGames> moreGames;
};

}  // namespace shell::testing
