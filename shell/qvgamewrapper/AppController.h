#pragma once
// Stands between the shell's entry object and the game host: owns the one GameWrapper, turns the
// app's deactivation and activation into pause and resume notifications (optionally behind a "Tap to
// resume" sheet), decides what the back key does, opens and closes the more-games page and reacts to
// the game's commands. Made once by start-up and kept for the whole run in QVGameWrapper's statics;
// loop thread only. Base of the single-game and hub controllers.
#include <memory>
#include <string>

#include "qvgamewrapper/GameWrapper.h"
#include "qvgamewrapper/IAppController.h"
#include "qvgamewrapper/LogFunction.h"
#include "rt/display/Container.h"
#include "rt/display/Geometry.h"
#include "rt/display/TextField.h"
#include "rt/events/Event.h"

namespace rt {
class Stage;
}

namespace shell {

class AppContext;
class TestHarness;

class AppController : public IAppController {
public:
  static constexpr const char* TAP_TO_RESUME_TEXT = "Tap to resume";

  AppController(rt::Stage& stage, const rt::Rect& screenRect, std::shared_ptr<AppContext> context);
  ~AppController() override;
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  void loadGame(const std::string& url);
  // Marks the installed-package list for re-reading, then tells the game it is pausing.
  void pauseGame();
  void quitGame();
  // The category has no effect; an empty base address means the context's own.
  virtual void showMoreGames(const std::string& category = "", const std::string& baseAddress = "");
  virtual void closeMoreGames();
  // Ends the app: the loop stops on its next turn, after the stores are flushed.
  void quitApp();
  void notifyGame(const std::string& message);

  // Implements IAppController.
  std::shared_ptr<IGameServicesAPI> gameServicesAPI() const override { return gameWrapper->gameServicesAPI; }
  void setGameServicesAPI(std::shared_ptr<IGameServicesAPI> service) override {
    gameWrapper->gameServicesAPI = std::move(service);
  }

  bool isStageActive() const { return isStageActive_; }
  bool showingMoreGames() const { return showingMoreGames_; }
  const std::shared_ptr<rt::DisplayObject>& moreGamesShim() const { return moreGamesShim_; }
  const std::shared_ptr<rt::Container>& resumeOverlaySprite() const { return resumeOverlaySprite_; }
  const std::shared_ptr<TestHarness>& harness() const { return harness_; }

  std::shared_ptr<GameWrapper> gameWrapper;
  LogFunction log;

protected:
  virtual void onMainKeyDown(rt::KeyboardEvent& event);
  void simulateBackButton();
  void onDeactivate(rt::Event& event);
  void onActivate(rt::Event& event);
  void activateGame(rt::Event& event);
  virtual void onGameQuit();
  void onGameEvent(const std::string& command);

  rt::Stage& stage_;
  rt::Rect screenRect_;
  std::shared_ptr<AppContext> context_;

private:
  void makeResumeOverlay();

  std::shared_ptr<TestHarness> harness_;
  bool isStageActive_ = true;
  bool showingMoreGames_ = false;
  std::shared_ptr<rt::DisplayObject> moreGamesShim_;
  std::shared_ptr<rt::Container> resumeOverlaySprite_;
  std::shared_ptr<rt::TextField> resumeText_;
  rt::ScopedListener activateListener_;
  rt::ScopedListener deactivateListener_;
  rt::ScopedListener keyListener_;
};

}  // namespace shell
