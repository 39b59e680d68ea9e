#pragma once
// What the level selection needs from the saved progress: whether a level is open (not above the
// highest open level). The save system implements it; the engine owns it for the run. Loop thread only.
namespace game {

class ISaveSystem {
public:
  virtual ~ISaveSystem() = default;

  virtual bool isOpen(int level) const = 0;
};

}  // namespace game
