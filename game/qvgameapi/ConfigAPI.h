#pragma once
// The host's button switches for the game: three flags the host writes at game load, false until
// then. A new holder comes with every QVGameAPI::create and is kept in QVGameAPI::config; the game
// reads the flags, the host writes them by name through hostView(). Loop thread only.
#include <memory>

#include "rt/value/ScriptObject.h"

namespace game {

class QVGameAPI;

class ConfigAPI final : public std::enable_shared_from_this<ConfigAPI> {
public:
  bool showQuitButtons = false;
  bool showMoreGamesButtons = false;
  bool showLeaderboardButtons = false;

private:
  friend class QVGameAPI;
  ConfigAPI() = default;
  static std::shared_ptr<ConfigAPI> make();

  // The flags as fields of a script object, for the host: made on first use; each write takes a
  // Boolean only (anything else is refused with rt::Error), and once this holder is replaced the
  // view reads false and takes writes without effect.
  const std::shared_ptr<rt::ScriptObject>& hostView();

  std::shared_ptr<rt::ScriptObject> view_;
};

}  // namespace game
