#pragma once
// The events QVGameAPI raises in the game for the host's notifications and for the completed
// handshake. Made by the library (or cloned by whoever holds one); never bubbles, never cancels as
// the library raises it. Loop thread only.
#include <memory>
#include <string>

#include "rt/events/Event.h"

namespace game {

class QVGameEvent : public rt::Event {
public:
  static constexpr const char* CONTAINER_READY = "qvwContainerReady";
  static constexpr const char* SETTING_PLATFORM = "qvwSetPlatform";
  static constexpr const char* GAME_PAUSING = "qvwGamePausing";
  static constexpr const char* GAME_RESUMED = "qvwGameResumed";
  static constexpr const char* MORE_GAMES_SHOWING = "qvwMoreGamesShowing";
  static constexpr const char* MORE_GAMES_DISMISSED = "qvwMoreGamesDismissed";
  static constexpr const char* GAME_QUITTING = "qvwGameQuitting";
  static constexpr const char* USER_PRESSED_BACK_BUTTON = "qvUserPressedBackButton";
  static constexpr const char* PROFILE_CHANGED = "qvProfileChanged";
  // Declared for games that listen for them; no host of this system sends them.
  static constexpr const char* SCORE_SUBMIT_SUCCESS = "qvScoreSubmitSuccess";
  static constexpr const char* SCORE_SUBMIT_FAILED = "qvScoreSubmitFailed";

  explicit QVGameEvent(std::string type, bool bubbles = false, bool cancelable = false);

  // Never filled by the library: games read QVGameAPI::platform.
  std::string platform;

  // Same type, bubbles and cancelable; a fresh event that has not travelled.
  std::unique_ptr<QVGameEvent> clone() const;
  // "[QVGameEvent type=<type> bubbles=<b> cancelable=<c> eventPhase=<n>]"
  std::string toString() const;
};

}  // namespace game
