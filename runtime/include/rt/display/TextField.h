#pragma once
// Text laid out by pango in a font found by family name (fontconfig aliases map the game's names to
// packaged faces). Dynamic or input; input fields take focus, typed text and send change events.
#include <cstdint>
#include <string>

#include "rt/display/DisplayObject.h"

namespace rt {

enum class TextAlign { Left, Center, Right, Justify };
enum class AutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

struct TextFormat {
  std::string font = "Arial";
  double size = 12;
  std::uint32_t color = 0x000000;
  bool bold = false;
  bool italic = false;
  TextAlign align = TextAlign::Left;
  double leading = 0;       // extra pixels between lines
  double letterSpacing = 0;
  bool operator==(const TextFormat&) const = default;
};

class TextField : public DisplayObject {
public:
  TextField();
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  void appendText(const std::string& more) { setText(text_ + more); }
  const TextFormat& format() const { return format_; }
  // Applies to the whole text (the runtime keeps one format per field).
  void setFormat(TextFormat format);
  void setDefaultTextFormat(TextFormat format) { setFormat(std::move(format)); }

  // The field's box; autosize changes it to fit the text.
  double fieldWidth() const { return width_; }
  double fieldHeight() const { return height_; }
  void setFieldSize(double width, double height);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v);
  bool multiline() const { return multiline_; }
  void setMultiline(bool v);
  AutoSize autoSize() const { return autoSize_; }
  void setAutoSize(AutoSize v);
  bool selectable() const { return selectable_; }
  void setSelectable(bool v) { selectable_ = v; }
  TextFieldType type() const { return type_; }
  void setType(TextFieldType t);
  int maxChars() const { return maxChars_; }
  void setMaxChars(int n) { maxChars_ = n; }
  bool border() const { return border_; }
  void setBorder(bool v, std::uint32_t color = 0x000000);
  bool background() const { return background_; }
  void setBackground(bool v, std::uint32_t color = 0xFFFFFF);

  // Size of the laid-out text in pixels.
  double textWidth() const;
  double textHeight() const;
  int numLines() const;

  // Input: keys and typed text while focused (the stage routes them here).
  void insertText(const std::string& typed);
  void deleteBackward();

  // Implements DisplayObject.
  bool interactive() const override { return true; }
  Rect localBounds() const override;
  bool hitsContent(Point local) const override;
  bool hasContent() const override { return true; }
  void drawContent(cairo_t* cr) const override;
  std::uint64_t contentVersion() const override;

private:
  void relayout() const;
  // What shows changed; `layoutChanged` false when the text's layout stays as it is.
  void changed(bool layoutChanged = true);

  std::string text_;
  TextFormat format_;
  double width_ = 100;
  double height_ = 100;
  bool wordWrap_ = false;
  bool multiline_ = false;
  AutoSize autoSize_ = AutoSize::None;
  bool selectable_ = true;
  TextFieldType type_ = TextFieldType::Dynamic;
  int maxChars_ = 0;
  bool border_ = false;
  std::uint32_t borderColor_ = 0;
  bool background_ = false;
  std::uint32_t backgroundColor_ = 0xFFFFFF;

  mutable PangoLayoutHandle layout_;
  mutable bool layoutDirty_ = true;
  mutable std::uint64_t fontGeneration_ = 0;
  mutable double textWidth_ = 0;
  mutable double textHeight_ = 0;
  mutable int lines_ = 0;
};

}  // namespace rt
