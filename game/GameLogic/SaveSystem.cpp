/*
 * Keeps the highest open level in a local store: a write below the current reading is ignored, and
 * reads pass through levelFromStored, so callers get a level in range.
 */
#include "GameLogic/SaveSystem.h"

#include <algorithm>
#include <cmath>

#include "Constants.h"
#include "rt/core/Runtime.h"
#include "rt/store/LocalStore.h"

namespace game {

SaveSystem::SaveSystem() : store_(rt::Runtime::current().stores().open(STORE_NAME)) { saveLvl(0); }

void SaveSystem::saveLvl(int n) {
  if (!store_) return;
  if (!store_->has(KEY)) {
    store_->set(KEY, 1);
    return;
  }
  // An equal n is written too, so a stored 99, which reads as 24, becomes 24 on saveLvl(24).
  if (n >= completedLevels()) {
    store_->set(KEY, std::clamp(n, 1, Constants::LEVELS_COUNT));
    store_->flush();
  }
}

bool SaveSystem::isOpen(int level) const { return level <= completedLevels(); }

int SaveSystem::completedLevels() const {
  if (!store_ || !store_->has(KEY)) return 1;
  return levelFromStored(store_->get(KEY));
}

int SaveSystem::levelFromStored(const nlohmann::json& value) {
  double n = 1;
  if (value.is_number()) {
    n = value.get<double>();
  } else if (value.is_string()) {
    try {
      n = std::stod(value.get<std::string>());
    } catch (...) {
      n = 1;
    }
  }
  // NaN fails n > 0 and becomes 1, positive infinity becomes the last level; casting NaN to int
  // would be undefined.
  if (!std::isfinite(n)) n = n > 0 ? Constants::LEVELS_COUNT : 1;
  n = std::round(n);
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(Constants::LEVELS_COUNT)));
}

}  // namespace game
