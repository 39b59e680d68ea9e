#pragma once
// The one object that stands for the pointer: the cursor art (Cursor_mc at two thirds of its size)
// drawn above the picked-up element's icon, both following the pointer and both ignoring it. It stands
// in for the system pointer where the game is what the pointer is over, and is hidden wherever the
// system pointer shows (over the shell's panels, outside the window). One for the run (getCursor);
// the engine puts it above everything else. Loop thread only.
#include <memory>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/loop/Loop.h"

namespace game {

class Cursor : public rt::Container {
  struct Key {};

public:
  // The instance, created on first use.
  static std::shared_ptr<Cursor> getCursor();
  // Drops the instance (tests that build a fresh runtime need a fresh cursor).
  static void reset();

  // Fails with "Only one Singleton instance should be instantiated" when an instance exists.
  explicit Cursor(Key);
  ~Cursor() override;

  // Takes the picked-up element's icon: its timeline stops, it and its child childCLip ignore the
  // pointer, and it moves to the pointer position, beneath the cursor art.
  void setPropertieClip(std::shared_ptr<rt::MovieClip> icon);
  void removePropertieClip();
  const std::shared_ptr<rt::MovieClip>& propertieClip() const { return icon_; }
  const std::shared_ptr<rt::MovieClip>& cursorArt() const { return art_; }

  // Moves the art and the icon to the pointer's stage position, and shows them only while the system
  // pointer is hidden.
  void follow();

private:
  static std::shared_ptr<Cursor> instance_;
  static bool creating_;
  std::shared_ptr<rt::MovieClip> art_;
  std::shared_ptr<rt::MovieClip> icon_;
  rt::ScopedFrameHandler handler_;
};

}  // namespace game
