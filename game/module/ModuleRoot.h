#pragma once
// How the game module makes its root and lets go of the run: the engine over the real save system,
// game logic and game screen, with the levels' tutorials installed, and the teardown that drops every
// runtime object the game keeps in statics. The module's entry points call these; tests build the
// root the same way in-process. Loop thread only, with the module's domain current.
#include <memory>

#include "Engine/Engine.h"

namespace game::module {

constexpr const char* MODULE_NAME = "Lumvar";
constexpr double FRAME_RATE = 60;
constexpr const char* API_CLASS_NAME = "com.quorvel.qvgameapi.QVGameAPI";

// The parts the module's engine is built from.
EngineParts engineParts();
// A new engine with the tutorials installed; it starts when put on the stage.
std::shared_ptr<Engine> createRoot();
// Drops the tutorial factory, the cursor, the API client's class state and the run's counters.
void teardown();

}  // namespace game::module
