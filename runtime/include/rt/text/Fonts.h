#pragma once
// Font registration: the packaged free faces under the names the game and shell use ("Arial",
// "MarioLuigi2Name", "Cooper Black"), and faces registered by family name at run time (from files or
// bundle bytes). Owned by the Runtime; call only on the loop thread.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rt/core/CHandles.h"

namespace rt {

class Fonts {
public:
  Fonts();
  ~Fonts();

  // Makes `family` resolve to the installed family `target`.
  void alias(const std::string& family, const std::string& target);
  // Registers a font file; it answers to its own family name and to `family` when given.
  bool registerFile(const std::string& path, const std::string& family = "");
  // Registers a face from its bytes (a bundle's font); the bytes are kept in memory, never on disk.
  bool registerBytes(const std::vector<std::uint8_t>& bytes, const std::string& family);

  // The installed family a name resolves to, logging once per name that has no face of its own.
  std::string resolve(const std::string& family);
  bool known(const std::string& family);

  // The pango context text fields lay out with.
  PangoContext* pangoContext();

  // Bumped whenever registrations change, so cached text layouts know to redo.
  std::uint64_t generation() const { return generation_; }

private:
  void applyConfig();
  std::string matchFamily(const std::string& family) const;

  std::map<std::string, std::string> aliases_;
  std::map<std::string, std::string> resolved_;
  std::set<std::string> warned_;
  std::uint64_t generation_ = 1;
  PangoContextHandle context_;
};

}  // namespace rt
