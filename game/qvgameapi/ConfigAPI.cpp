/*
 * Exposes the holder's flags to the host as script-object properties whose getters and setters
 * work straight on the fields the game reads, so there is no second copy to keep in step.
 */
#include "qvgameapi/ConfigAPI.h"

#include <string>

#include "rt/core/Error.h"

namespace game {

std::shared_ptr<ConfigAPI> ConfigAPI::make() { return std::shared_ptr<ConfigAPI>(new ConfigAPI()); }

const std::shared_ptr<rt::ScriptObject>& ConfigAPI::hostView() {
  if (view_) return view_;
  view_ = rt::ScriptObject::create("com.quorvel.qvgameapi.ConfigAPI");
  // Weak because the holder owns the view: a strong capture would form a cycle and keep both
  // alive.
  std::weak_ptr<ConfigAPI> self = weak_from_this();
  auto flag = [&](const char* name, bool ConfigAPI::*member) {
    view_->defineProperty(
        name,
        [self, member] {
          auto config = self.lock();
          return rt::Value(config && (*config).*member);
        },
        [self, member, name = std::string(name)](const rt::Value& value) {
          // Checked before the lock, so a non-Boolean throws even when the holder is gone.
          if (!value.isBoolean())
            throw rt::Error("ConfigAPI." + name + " takes a Boolean, not " + value.toText(),
                            rt::errors::TYPE_COERCION);
          if (auto config = self.lock()) (*config).*member = value.asBoolean();
        });
  };
  flag("showQuitButtons", &ConfigAPI::showQuitButtons);
  flag("showMoreGamesButtons", &ConfigAPI::showMoreGamesButtons);
  flag("showLeaderboardButtons", &ConfigAPI::showLeaderboardButtons);
  return view_;
}

}  // namespace game
