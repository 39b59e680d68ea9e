/*
 * Draws a filled panel on construction, puts a wrapped message field on it and waits for a click,
 * which hides the object and detaches it from its parent.
 */
#include "ui/ShowMessage.h"

#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "ui/NoticeText.h"

namespace shell {

ShowMessage::ShowMessage(const rt::Rect& rect, const std::string& text) {
  setName("showMessage");
  // Under GPU rendering the content is shifted by the context's offset; the panel keeps clear of it.
  double offset = 0;
  if (QVGameWrapper::renderMode == "gpu" && QVGameWrapper::ctx) offset = QVGameWrapper::ctx->yOffset;
  // The offset comes off both ends: a rect 600 high at y 0 with an offset of 20 gives a panel from
  // 20 to 580.
  const rt::Rect panel{rect.x, rect.y + offset, rect.width, rect.height - 2 * offset};
  graphics().beginFill(PANEL_COLOUR, 1);
  graphics().drawRect(panel.x, panel.y, panel.width, panel.height);
  graphics().endFill();

  field_ = makeNoticeField("message", panel.width);
  field_->setText(text);
  field_->setPosition(panel.x + panel.width / 2 - field_->fieldWidth() / 2, panel.y + panel.height / 2);
  addChild(field_);

  clickListener_ = listen(rt::events::CLICK, [this](rt::Event& e) { onClick(e); });
}

void ShowMessage::onClick(rt::Event&) {
  setVisible(false);
  clickListener_.reset();
  // Comes last, since the parent may hold the last reference to this panel.
  removeFromParent();
}

}  // namespace shell
