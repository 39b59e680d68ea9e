#pragma once
// The player's progress on the device: the highest open level, kept in local store "32234" under the
// key completedLevels (1 to 24; after finishing level 3 it holds 4). One for the run, made by the
// engine before the game logic; the store comes from the current runtime. Loop thread only.
#include <string>

#include <nlohmann/json.hpp>

#include "Engine/ISaveSystem.h"

namespace rt {
class LocalStore;
}

namespace game {

class SaveSystem : public ISaveSystem {
public:
  static constexpr const char* STORE_NAME = "32234";
  static constexpr const char* KEY = "completedLevels";

  // Opens the store and offers 0, so a first run starts with level 1 open (nothing is flushed then).
  SaveSystem();

  // Offers n as the highest open level: a missing key becomes 1 whatever n is (no flush); otherwise
  // n not below the stored value is stored and flushed at once; anything else is left.
  void saveLvl(int n);
  // Level n is open when it is not above the stored value.
  bool isOpen(int level) const override;
  // The highest open level, 1 to 24. A stored value that is not a whole number in that range reads as
  // the nearest valid one.
  int completedLevels() const;
  // The level a stored value reads as: numbers rounded and clamped to 1..24, texts that hold a number
  // read as that number, anything else level 1.
  static int levelFromStored(const nlohmann::json& value);

private:
  rt::LocalStore* store_ = nullptr;
};

}  // namespace game
