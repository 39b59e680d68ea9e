// Text fields and fonts: the game's font names reach the packaged faces, unknown names fall back once
// with a log line, wrapping and autosize lay out as expected, input fields take typed text.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <fstream>
#include <string>
#include <vector>

#include "rt/display/TextField.h"
#include "rt/events/Event.h"
#include "rt/testing/Harness.h"
#include "rt/text/Fonts.h"

namespace {

using rt::TextField;
using rt::testing::Harness;

// The field comes back on no stage, so it has a layout but draws nothing until the caller adds it.
// The text goes in last, once font and size are set.
std::shared_ptr<TextField> field(const std::string& font, double size, const std::string& text, double width = 300,
                                 double height = 60) {
  auto f = rt::make<TextField>();
  f->setFormat({.font = font, .size = size, .color = 0x000000});
  f->setFieldSize(width, height);
  f->setText(text);
  return f;
}

// The face pango really loads for a family name and weight, as text fields ask for it.
struct LoadedFace {
  // Empty, with weight 0, when pango loads no font, so a comparison with the expected family fails
  // instead of crashing.
  std::string family;
  int weight;
};
// Asks the runtime's own pango context, so the answer takes in the fonts registered with that
// runtime.
LoadedFace loadedFace(Harness& h, const std::string& family, bool bold) {
  auto* context = static_cast<PangoContext*>(h.runtime().fonts().pangoContext());
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family.c_str());
  // Pango sizes count in units of 1/PANGO_SCALE, so this is 20 device units, with no resolution
  // applied.
  pango_font_description_set_absolute_size(desc, 20 * PANGO_SCALE);
  pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  PangoFont* font = pango_context_load_font(context, desc);
  // The description is only the query; freeing it before the null check keeps both return paths
  // from leaking it.
  pango_font_description_free(desc);
  if (!font) return {"", 0};
  PangoFontDescription* got = pango_font_describe(font);
  // The family string belongs to got, so it has to be copied into the face before got is freed.
  LoadedFace face{pango_font_description_get_family(got), static_cast<int>(pango_font_description_get_weight(got))};
  pango_font_description_free(got);
  g_object_unref(font);
  return face;
}

// Renders and then counts dark pixels inside the field's stage bounds, so text that is measured
// but never drawn gives 0. The field must be on the stage and lie within the surface, because the
// loops do not clip.
int inkPixels(Harness& h, const TextField& f) {
  auto* surface = static_cast<cairo_surface_t*>(h.runtime().renderNow());
  // Cairo may hold drawing back, so pixels are read directly only after a flush.
  cairo_surface_flush(surface);
  rt::Rect b = f.getBounds(&h.stage());
  int count = 0;
  for (int y = static_cast<int>(b.y); y < static_cast<int>(b.bottom()); ++y) {
    // Rows lie stride bytes apart, which can be more than four times the width, so the offset is
    // worked out in bytes before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      y * cairo_image_surface_get_stride(surface));
    for (int x = static_cast<int>(b.x); x < static_cast<int>(b.right()); ++x)
      if ((row[x] & 0xFF) < 0x80) ++count;  // dark on the white stage
  }
  return count;
}

TEST(Text, TheGameFontNamesReachThePackagedFaces) {
  struct Case {
    const char* name;
    const char* family;
    int minWeight;  // the weight the face is forced to, if any
  };
  const Case cases[] = {
      {"Arial", "Liberation Sans", PANGO_WEIGHT_NORMAL},
      {"MarioLuigi2Name", "Comic Neue", PANGO_WEIGHT_BOLD},
      {"Cooper Black", "URW Bookman", PANGO_WEIGHT_SEMIBOLD},
  };
  Harness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h.runtime().fonts().resolve(c.name), c.family);
    EXPECT_TRUE(h.runtime().fonts().known(c.name));
    LoadedFace face = loadedFace(h, c.name, false);
    EXPECT_EQ(face.family, c.family);
    // Normal weight was asked for, yet two of these names must still come back heavier. It is a
    // lower bound, so a bolder face passes too.
    EXPECT_GE(face.weight, c.minWeight);
    auto f = field(c.name, 24, "Level 12");
    h.stage().addChild(f);
    EXPECT_GT(inkPixels(h, *f), 100);
    EXPECT_GT(f->textWidth(), 50);
    // The next field appears at the same spot, so this one must go or its ink would be counted
    // again.
    f->removeFromParent();
  }
  EXPECT_FALSE(h.logged("not available"));
}

// Two fields, two sizes, a changed text and several renders all use the missing name. A single log
// line shows that the miss is reported per name, not per field or layout.
TEST(Text, AnUnknownFontFallsBackToTheDefaultFaceWithOneLogLine) {
  Harness h;
  auto a = field("No Such Face 7", 20, "Still readable");
  auto b = field("No Such Face 7", 30, "Me too");
  h.stage().addChild(a);
  h.stage().addChild(b);
  EXPECT_GT(inkPixels(h, *a), 100);
  EXPECT_GT(inkPixels(h, *b), 100);
  a->setText("Changed");
  h.runtime().renderNow();
  int lines = 0;
  for (const auto& line : h.log())
    if (line.text.find("No Such Face 7") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  // Falling back does not make the name known, even after it has been drawn.
  EXPECT_FALSE(h.runtime().fonts().known("No Such Face 7"));
}

TEST(Text, WrappingBreaksLinesWithinTheFieldAndCarriageReturnsBreakToo) {
  Harness h;
  const std::string words = "Place the mirrors so the light reaches every crystal on the board";
  auto wrapped = field("Arial", 16, words, 120, 200);
  // Wrapping is switched on after the text was set, so the existing text has to be laid out again.
  wrapped->setWordWrap(true);
  wrapped->setMultiline(true);
  auto single = field("Arial", 16, words, 120, 200);
  EXPECT_GE(wrapped->numLines(), 4);
  // The field keeps 4 of its 120 pixels as margin, which leaves 116 for a line.
  EXPECT_LE(wrapped->textWidth(), 120 - 4);
  EXPECT_EQ(single->numLines(), 1);
  // The text width measures the text itself, so without wrapping it runs far past the 120 pixel
  // box.
  EXPECT_GT(single->textWidth(), 400);
  // At least three, since "\r\n" may count as one break or as two.
  auto returns = field("Arial", 16, "one\rtwo\r\nthree");
  EXPECT_GE(returns->numLines(), 3);
  EXPECT_GT(wrapped->textHeight(), 3.5 * 16);
}

TEST(Text, AutoSizeFitsTheBoxToTheTextKeepingTheChosenEdge) {
  struct Case {
    rt::AutoSize mode;
    const char* keeps;  // which edge or centre stays put
  };
  Harness h;
  for (const Case& c : {Case{rt::AutoSize::Left, "left"}, Case{rt::AutoSize::Center, "centre"},
                        Case{rt::AutoSize::Right, "right"}}) {
    SCOPED_TRACE(c.keeps);
    // The box starts far too wide for "Hi" and too low for 20 pixel text, so autosize has to
    // shrink one side and grow the other.
    auto f = field("Arial", 20, "Hi", 300, 10);
    // Set before autosize, because the box from 100 to 400 is what the kept edge or centre is
    // taken from.
    f->setX(100);
    f->setAutoSize(c.mode);
    EXPECT_NEAR(f->fieldWidth(), f->textWidth() + 4, 0.01);
    EXPECT_NEAR(f->fieldHeight(), f->textHeight() + 4, 0.01);
    EXPECT_GT(f->fieldHeight(), 20);
    double left = f->x(), right = f->x() + f->fieldWidth();
    if (c.mode == rt::AutoSize::Left) {
      EXPECT_DOUBLE_EQ(left, 100);
    } else if (c.mode == rt::AutoSize::Center) {
      // (100 + 400) / 2 = 250, so the left edge moves right as the box narrows.
      EXPECT_NEAR((left + right) / 2, 250, 0.01);
    } else {
      EXPECT_NEAR(right, 400, 0.01);
    }
  }
}

TEST(Text, AnInputFieldTakesFocusTypedTextLimitsAndBackspace) {
  Harness h;
  auto input = field("Arial", 18, "", 200, 30);
  input->setName("name");
  input->setType(rt::TextFieldType::Input);
  input->setMaxChars(5);
  h.stage().addChild(input);
  int changes = 0;
  input->addEventListener(rt::events::CHANGE, [&](rt::Event&) { ++changes; });

  ASSERT_TRUE(h.click("name"));
  EXPECT_EQ(h.stage().focus(), input);
  h.typeText("Zo\xC3\xAB");  // three characters, four bytes
  h.typeText("\nxyz");       // a single-line field drops the line break; only two more fit
  // The limit of 5 counts characters: three were there and two more fit, although the text is now
  // six bytes long.
  EXPECT_EQ(input->text(), "Zo\xC3\xAB" "xy");
  h.pressKey(rt::keys::BACKSPACE);
  h.pressKey(rt::keys::BACKSPACE);
  h.pressKey(rt::keys::BACKSPACE);
  EXPECT_EQ(input->text(), "Zo");
  // One change for each typeText call that altered the text, however many characters it added, and
  // one for each backspace: 2 + 3 = 5.
  EXPECT_EQ(changes, 5);

  h.clickAt(600, 500);  // elsewhere: the field loses focus and typing goes nowhere
  EXPECT_EQ(h.stage().focus(), nullptr);
  h.typeText("!");
  EXPECT_EQ(input->text(), "Zo");

  auto label = field("Arial", 18, "fixed");
  label->setPosition(0, 100);
  h.stage().addChild(label);
  // Focus is given by code, so what stops the typing is the field's type and not a lack of focus.
  h.stage().setFocus(label);
  h.typeText("x");
  EXPECT_EQ(label->text(), "fixed");  // dynamic fields ignore typing
}

TEST(Text, FontsRegisteredAtRunTimeAnswerToTheirGivenName) {
  Harness h;
  auto& fonts = h.runtime().fonts();
  const char* serif = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
  ASSERT_TRUE(std::ifstream(serif).good()) << "installed with fonts-liberation";
  auto before = fonts.generation();
  EXPECT_TRUE(fonts.registerFile(serif, "Bundle Title Face"));
  // A rising generation lets a caller that remembers the old number see that the set of fonts has
  // changed.
  EXPECT_GT(fonts.generation(), before);
  // The given name is an alias: resolve answers with the family name stored in the font file.
  EXPECT_EQ(fonts.resolve("Bundle Title Face"), "Liberation Serif");
  EXPECT_EQ(loadedFace(h, "Bundle Title Face", false).family, "Liberation Serif");

  std::ifstream in(serif, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(fonts.registerBytes(bytes, "Bundle Body Face"));
  EXPECT_EQ(fonts.resolve("Bundle Body Face"), "Liberation Serif");

  // Bytes that are no font give false and a log line, not an exception.
  EXPECT_FALSE(fonts.registerBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "Broken Face"));
  EXPECT_TRUE(h.logged("not a font"));
}

}  // namespace
