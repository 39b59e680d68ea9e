// Stored progress: a value as the local store reads it back (JSON text, or unreadable), read as the
// highest open level. Whatever was stored, the level is one of the 24.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "GameLogic/SaveSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  for (const nlohmann::json& stored : {value, nlohmann::json(text)}) {
    const int level = game::SaveSystem::levelFromStored(stored);
    if (level < 1 || level > 24) std::abort();
  }
  return 0;
}
