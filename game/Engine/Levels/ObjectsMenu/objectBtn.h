#pragma once
// One button of the element menu: the picture of an element kind and the number of such elements
// still to place ("x" and the count, faded to 30 % at nothing left). Every element taken from it
// carries the button's id so that it can be given back. Owned by its element menu. Loop thread only.
#include <memory>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/display/TextField.h"

namespace game {

class CellPropertie;

class objectBtn : public rt::Container {
public:
  static constexpr double SIZE = 70;
  static constexpr std::uint32_t LABEL_COLOR = 0xC2EAFF;
  static constexpr double LABEL_SIZE = 40;
  static constexpr double FADED_ALPHA = 0.3;

  // Only the template's kind and its direction or colour are read.
  objectBtn(std::shared_ptr<CellPropertie> propertieTemplate, int count, int id);
  ~objectBtn() override;

  // A new element of the button's kind with the template's direction or colour and the button's id;
  // a wall for a template of any other kind.
  std::shared_ptr<CellPropertie> properties() const;
  // A new icon of an element (an empty picture for a kind without one), its child named childCLip.
  static std::shared_ptr<rt::MovieClip> makeIcon(const CellPropertie& propertie);

  // From 1 up: fully opaque, "x" and n; below 1: faded, the label keeps what it showed.
  void setCount(int n);
  int count() const { return count_; }
  int id() const { return id_; }
  const std::shared_ptr<rt::TextField>& label() const { return label_; }
  const std::shared_ptr<rt::MovieClip>& icon() const { return icon_; }

private:
  std::shared_ptr<CellPropertie> template_;
  int count_ = 0;
  int id_ = 0;
  std::shared_ptr<rt::MovieClip> icon_;
  std::shared_ptr<rt::TextField> label_;
};

}  // namespace game
