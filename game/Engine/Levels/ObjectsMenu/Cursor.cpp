#include "Engine/Levels/ObjectsMenu/Cursor.h"

#include "art/Art.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"

namespace game {

std::shared_ptr<Cursor> Cursor::instance_;
bool Cursor::creating_ = false;

std::shared_ptr<Cursor> Cursor::getCursor() {
  if (!instance_) {
    creating_ = true;
    try {
      instance_ = rt::make<Cursor>(Key{});
    } catch (...) {
      creating_ = false;
      throw;
    }
    creating_ = false;
    rt::Runtime::current().stage().setDrawnPointer(instance_);
  }
  return instance_;
}

void Cursor::reset() {
  if (instance_ && instance_->parent()) instance_->parent()->removeChild(instance_);
  instance_.reset();
}

Cursor::Cursor(Key) {
  if (instance_ || !creating_) throw rt::Error("Only one Singleton instance should be instantiated");
  setName("Cursor");
  setMouseEnabled(false);
  setMouseChildren(false);
  art_ = art::makeSymbol("Cursor_mc");
  art_->setScaleX(2.0 / 3.0);
  art_->setScaleY(2.0 / 3.0);
  art_->setMouseEnabled(false);
  addChild(art_);
  // The pointer is followed once per frame, before the frame is drawn, whichever object it is over.
  Cursor* self = this;
  handler_ = rt::Runtime::current().loop().scopedFrameHandler(rt::FramePhase::EnterFrame, [self] { self->follow(); });
}

Cursor::~Cursor() = default;

void Cursor::setPropertieClip(std::shared_ptr<rt::MovieClip> icon) {
  // The old icon goes first, so there is at most one; passing null just clears it.
  removePropertieClip();
  if (!icon) return;
  icon->stop();
  icon->setMouseEnabled(false);
  icon->setMouseChildren(false);
  if (auto child = icon->getChildByName("childCLip")) child->setMouseEnabled(false);
  icon_ = std::move(icon);
  addChildAt(icon_, 0);
  follow();
}

void Cursor::removePropertieClip() {
  if (icon_ && icon_->parent() == this) removeChild(icon_);
  icon_.reset();
}

void Cursor::follow() {
  auto* runtime = rt::Runtime::currentOrNull();
  if (!runtime) return;
  const auto& stage = runtime->stage();
  // One pointer shows at a time: this one over the game, the system's over everything else.
  setVisible(!stage.systemPointerVisible());
  // The cursor may sit inside a scaled container; the pointer is placed in its own coordinates.
  rt::Point local{stage.mouseX(), stage.mouseY()};
  if (parent()) local = parent()->globalToLocal(local);
  setX(local.x);
  setY(local.y);
}

}  // namespace game
