#pragma once
// A panel with a centred message that goes away when tapped. Whoever shows it adds it to the stage;
// it removes itself. Loop thread only.
#include <memory>
#include <string>

#include "rt/display/Container.h"
#include "rt/display/Geometry.h"
#include "rt/display/TextField.h"

namespace shell {

class ShowMessage : public rt::Container {
public:
  static constexpr std::uint32_t PANEL_COLOUR = 0xF3F3F3;

  ShowMessage(const rt::Rect& rect, const std::string& text);

  const std::shared_ptr<rt::TextField>& textField() const { return field_; }

private:
  void onClick(rt::Event& event);

  std::shared_ptr<rt::TextField> field_;
  rt::ScopedListener clickListener_;
};

}  // namespace shell
