#include "rt/display/TextField.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "rt/core/Runtime.h"
#include "rt/render/CairoUtil.h"
#include "rt/text/Fonts.h"

namespace rt {

namespace {
// Authoring tools keep two pixels between the field's box and its text.
constexpr double GUTTER = 2;
}  // namespace

TextField::TextField() = default;

TextField::~TextField() = default;

void TextField::changed(bool layoutChanged) {
  if (layoutChanged) layoutDirty_ = true;
  bumpContent();
  if (autoSize_ != AutoSize::None) {
    double oldWidth = width_;
    relayout();
    double w = wordWrap_ ? width_ : textWidth_ + 2 * GUTTER;
    double h = textHeight_ + 2 * GUTTER;
    if (!wordWrap_) {
      if (autoSize_ == AutoSize::Center) setX(x() + (oldWidth - w) / 2);
      if (autoSize_ == AutoSize::Right) setX(x() + (oldWidth - w));
      width_ = w;
    }
    height_ = h;
    layoutDirty_ = true;
  }
}

void TextField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void TextField::setFormat(TextFormat format) {
  format_ = std::move(format);
  changed();
}

void TextField::setFieldSize(double width, double height) {
  width_ = std::max(0.0, width);
  height_ = std::max(0.0, height);
  // Only a wrapping field's text is laid out to its width.
  changed(wordWrap_);
}

void TextField::setWordWrap(bool v) {
  wordWrap_ = v;
  changed();
}

void TextField::setMultiline(bool v) {
  multiline_ = v;
  changed();
}

void TextField::setAutoSize(AutoSize v) {
  autoSize_ = v;
  changed();
}

// Type, border and background do not alter the layout, so a redraw is enough.
void TextField::setType(TextFieldType t) {
  type_ = t;
  bumpContent();
}

void TextField::setBorder(bool v, std::uint32_t color) {
  border_ = v;
  borderColor_ = color;
  bumpContent();
}

void TextField::setBackground(bool v, std::uint32_t color) {
  background_ = v;
  backgroundColor_ = color;
  bumpContent();
}

// The font generation is added so that a change of fonts alters the version of a field nobody has
// touched.
std::uint64_t TextField::contentVersion() const {
  Runtime* runtime = Runtime::currentOrNull();
  return DisplayObject::contentVersion() + (runtime ? runtime->fonts().generation() : 0);
}

void TextField::relayout() const {
  Runtime* runtime = Runtime::currentOrNull();
  if (!runtime) return;
  if (!layoutDirty_ && layout_ && fontGeneration_ == runtime->fonts().generation()) return;
  fontGeneration_ = runtime->fonts().generation();
  if (!layout_) layout_.reset(pango_layout_new(runtime->fonts().pangoContext()));
  PangoLayout* layout = layout_.get();
  pango_layout_context_changed(layout);

  runtime->fonts().resolve(format_.font);
  PangoFontDescriptionHandle desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), format_.font.c_str());
  pango_font_description_set_absolute_size(desc.get(), std::max(1.0, format_.size) * PANGO_SCALE);
  pango_font_description_set_weight(desc.get(), format_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc.get(), format_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc.get());

  if (format_.letterSpacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(format_.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  } else {
    pango_layout_set_attributes(layout, nullptr);
  }
  pango_layout_set_spacing(layout, static_cast<int>(format_.leading * PANGO_SCALE));
  PangoAlignment align = format_.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                         : format_.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT;
  pango_layout_set_alignment(layout, align);
  pango_layout_set_justify(layout, format_.align == TextAlign::Justify);
  if (wordWrap_) {
    pango_layout_set_width(layout, static_cast<int>(std::max(1.0, width_ - 2 * GUTTER) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(layout, -1);
  }
  // Text with carriage returns (as authoring tools write line ends) breaks lines like \n.
  std::string shown = text_;
  for (char& c : shown)
    if (c == '\r') c = '\n';
  pango_layout_set_text(layout, shown.c_str(), static_cast<int>(shown.size()));

  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  textWidth_ = text_.empty() ? 0 : logical.width;
  textHeight_ = logical.height;
  lines_ = pango_layout_get_line_count(layout);
  layoutDirty_ = false;
}

double TextField::textWidth() const {
  relayout();
  return textWidth_;
}

double TextField::textHeight() const {
  relayout();
  return textHeight_;
}

int TextField::numLines() const {
  relayout();
  return lines_;
}

// Typed text goes at the end. CHANGE is sent from here and from deleteBackward(), not from
// setText(), so text set by code raises none.
void TextField::insertText(const std::string& typed) {
  if (type_ != TextFieldType::Input) return;
  std::string next = text_;
  for (char c : typed) {
    if (!multiline_ && (c == '\n' || c == '\r')) continue;
    next += c;
  }
  // The limit covers the whole text, and 0 or less means none. With a limit of 3, "ab" plus "éx"
  // is cut at byte 4, where x would be the fourth character, leaving "abé" with both bytes of é.
  if (maxChars_ > 0) {
    // Count code points, not bytes.
    std::size_t count = 0, cut = next.size();
    for (std::size_t i = 0; i < next.size(); ++i) {
      if ((static_cast<unsigned char>(next[i]) & 0xC0) != 0x80) {
        if (count == static_cast<std::size_t>(maxChars_)) {
          cut = i;
          break;
        }
        ++count;
      }
    }
    next.resize(cut);
  }
  if (next == text_) return;
  setText(next);
  dispatchEvent(events::CHANGE, true);
}

void TextField::deleteBackward() {
  if (type_ != TextFieldType::Input || text_.empty()) return;
  // Steps back over UTF-8 continuation bytes to remove a whole character: in "aé" i goes from 2 to
  // 1, leaving "a".
  std::size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  setText(text_.substr(0, i));
  dispatchEvent(events::CHANGE, true);
}

Rect TextField::localBounds() const { return {0, 0, width_, height_}; }

// The whole box takes hits, including the space around the letters.
bool TextField::hitsContent(Point local) const { return localBounds().contains(local.x, local.y); }

void TextField::drawContent(cairo_t* cr) const {
  cairo_save(cr);
  if (background_) {
    setSourceRgb(cr, backgroundColor_);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_fill(cr);
  }
  if (border_) {
    setSourceRgb(cr, borderColor_);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, width_ - 1), std::max(0.0, height_ - 1));
    cairo_stroke(cr);
  }
  relayout();
  if (layout_ && !text_.empty()) {
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    double offset = 0;
    if (!wordWrap_) {
      double room = width_ - 2 * GUTTER - textWidth_;
      if (format_.align == TextAlign::Center) offset = room / 2;
      if (format_.align == TextAlign::Right) offset = room;
    }
    cairo_move_to(cr, GUTTER + offset, GUTTER);
    setSourceRgb(cr, format_.color);
    pango_cairo_show_layout(cr, layout_.get());
  }
  cairo_restore(cr);
}

}  // namespace rt
