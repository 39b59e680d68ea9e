#pragma once
// The shell's notice text: the bold, centred black Arial 14 of the pages it draws over the game (the
// store message, the more-games and reviews pages' loading and error lines). Loop thread only.
#include <memory>
#include <string>

#include "rt/core/Runtime.h"
#include "rt/display/TextField.h"

namespace shell {

inline rt::TextFormat noticeFormat() {
  rt::TextFormat format;
  format.font = "Arial";
  format.size = 14;
  format.bold = true;
  format.color = 0x000000;
  format.align = rt::TextAlign::Center;
  return format;
}

// A wrapping notice field of the given width that grows from its centre and takes no pointer.
inline std::shared_ptr<rt::TextField> makeNoticeField(const std::string& name, double width) {
  auto field = rt::make<rt::TextField>();
  field->setName(name);
  field->setMultiline(true);
  field->setWordWrap(true);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setFormat(noticeFormat());
  field->setFieldSize(width, field->fieldHeight());
  field->setAutoSize(rt::AutoSize::Center);
  return field;
}

}  // namespace shell
