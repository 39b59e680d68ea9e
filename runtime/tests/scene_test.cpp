// Scene descriptions: what a scene.xml builds (names, order, placement, the kinds of objects, clips
// with numbered frames) and which descriptions are refused, with what message.
#include "rt/bundle/Scene.h"

#include <gtest/gtest.h>

#include <string>

#include "rt/core/Error.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"
#include "rt/testing/Harness.h"

namespace {

using rt::Scene;

// The image lookup handed to build(): one opaque green 10 by 5 picture, and null for any other
// name, which is how an unknown image is signalled.
std::shared_ptr<rt::BitmapData> tenByFive(const std::string& name) {
  return name == "logo.png" ? std::make_shared<rt::BitmapData>(10, 5, 0xFF00FF00) : nullptr;
}

// Lists direct children only, in child order, so one comparison checks names, count and stacking
// together.
std::vector<std::string> childNames(const rt::Container& c) {
  std::vector<std::string> names;
  for (const auto& child : c.children()) names.push_back(child->name());
  return names;
}

TEST(Scene, BuildsNamedChildrenInOrderWithTheirPlacementAndKinds) {
  rt::testing::Harness h;
  // The colours use both accepted spellings, # and 0x, and the text holds an entity that must come
  // out decoded.
  auto scene = Scene::parse(R"(
    <scene width="640" height="480">
      <rect name="backdrop" width="640" height="480" color="#336699" fillAlpha="0.5"/>
      <container name="page_main" x="12" y="-3.5" alpha="0.25">
        <bitmap name="logo" image="logo.png" x="4" scaleX="2" smoothing="true"/>
        <text name="txt_playerName" x="1" y="2" width="200" height="30" font="Cooper Black" size="18"
              color="0xFF0000" bold="true" align="center" wrap="true" input="true">Welcome &amp; more</text>
        <container name="txt_deviceId" visible="false" rotation="90"/>
      </container>
      <bitmap name="missing" image="nowhere.png"/>
    </scene>)");
  EXPECT_EQ(scene->width(), 640);
  EXPECT_EQ(scene->height(), 480);
  // The names are known after parsing, before any lookup runs, so an image that cannot be found is
  // listed too.
  EXPECT_EQ(scene->imageNames(), (std::vector<std::string>{"logo.png", "nowhere.png"}));

  auto root = scene->build(tenByFive);
  // Fatal, since the checks below dereference these children.
  ASSERT_EQ(childNames(*root), (std::vector<std::string>{"backdrop", "page_main", "missing"}));

  auto backdrop = root->childAs<rt::Shape>("backdrop");
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(backdrop->width(), 640);
  EXPECT_EQ(backdrop->height(), 480);

  auto page = root->childAs<rt::Container>("page_main");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->x(), 12);
  EXPECT_EQ(page->y(), -3.5);
  // 0.25 and -3.5 are exact in binary, so plain equality is enough here.
  EXPECT_EQ(page->alpha(), 0.25);
  EXPECT_EQ(childNames(*page), (std::vector<std::string>{"logo", "txt_playerName", "txt_deviceId"}));

  auto logo = page->childAs<rt::Bitmap>("logo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->x(), 4);
  EXPECT_EQ(logo->width(), 20);  // 10 pixels at scaleX 2
  EXPECT_TRUE(logo->smoothing());
  EXPECT_EQ(logo->bitmapData()->getPixel32(0, 0), 0xFF00FF00u);

  auto field = page->childAs<rt::TextField>("txt_playerName");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "Welcome & more");
  EXPECT_EQ(field->format().font, "Cooper Black");
  EXPECT_EQ(field->format().size, 18);
  EXPECT_EQ(field->format().color, 0xFF0000u);
  EXPECT_TRUE(field->format().bold);
  EXPECT_EQ(field->format().align, rt::TextAlign::Center);
  EXPECT_EQ(field->fieldWidth(), 200);
  EXPECT_TRUE(field->wordWrap());
  EXPECT_EQ(field->type(), rt::TextFieldType::Input);

  // Only properties common to all display objects are read, so no cast to a concrete kind is
  // needed.
  auto hidden = page->getChildByName("txt_deviceId");
  EXPECT_FALSE(hidden->visible());
  EXPECT_EQ(hidden->rotation(), 90);

  // An image the lookup does not know gives an empty bitmap, not a missing child.
  auto missing = root->childAs<rt::Bitmap>("missing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->hasContent());

  // Every build is a tree of its own.
  auto again = scene->build(tenByFive);
  // Compares pointers: a second build from the same parsed scene must not hand out the first
  // tree's objects.
  EXPECT_NE(again->getChildByName("page_main"), root->getChildByName("page_main"));
}

TEST(Scene, ClipsGetNumberedFramesLabelsRepeatsAndObjectsPlacedAgain) {
  rt::testing::Harness h;
  auto scene = Scene::parse(R"(
    <scene>
      <clip name="cat">
        <frame label="sit">
          <rect name="body" x="5" y="6" width="10" height="10" alpha="0.5"/>
          <rect name="eye" width="1" height="1"/>
        </frame>
        <frame repeat="3"><use name="body" x="20"/></frame>
        <frame label="jump"><use name="body" y="60"/><rect name="tail" width="2" height="8"/></frame>
      </clip>
      <clip name="spinner" playing="true"><frame/><frame/></clip>
    </scene>)");
  // An empty lookup will do, as this scene names no images.
  auto root = scene->build({});
  auto cat = root->childAs<rt::MovieClip>("cat");
  ASSERT_TRUE(cat);
  // The repeat counts as three frames: sit is frame 1, the repeated one 2 to 4, jump 5.
  EXPECT_EQ(cat->totalFrames(), 5);
  EXPECT_EQ(cat->currentFrame(), 1);
  // A clip stands still unless its description says playing="true", as the spinner's does.
  EXPECT_FALSE(cat->isPlaying());
  EXPECT_EQ(childNames(*cat), (std::vector<std::string>{"body", "eye"}));
  // This pointer is kept and compared on later frames, to show that use moves the existing object
  // instead of making a new one.
  auto body = cat->getChildByName("body");
  EXPECT_EQ(body->x(), 5);
  EXPECT_EQ(body->alpha(), 0.5);

  // The first and last of the repeated frames. The eye is gone there because a frame shows only
  // what it names itself.
  for (int frame : {2, 4}) {
    cat->gotoAndStop(frame);
    EXPECT_EQ(childNames(*cat), (std::vector<std::string>{"body"})) << "frame " << frame;
    EXPECT_EQ(cat->getChildByName("body"), body) << "the same object, placed again";
    // x comes from the use element, while y = 6 and alpha = 0.5 carry over from frame 1.
    EXPECT_EQ(body->x(), 20);
    EXPECT_EQ(body->y(), 6) << "unchanged attributes keep the last placement";
    EXPECT_EQ(body->alpha(), 0.5);
  }
  // Frame 4 has no label of its own, so the last label before it still holds.
  EXPECT_EQ(cat->currentLabel(), "sit");

  cat->gotoAndStop("jump");
  EXPECT_EQ(cat->currentFrame(), 5);
  EXPECT_EQ(childNames(*cat), (std::vector<std::string>{"body", "tail"}));
  // Frame 5 sets only y, so x = 20 is carried from the repeated frames, not the 5 from frame 1.
  EXPECT_EQ(body->x(), 20);
  EXPECT_EQ(body->y(), 60);

  auto spinner = root->childAs<rt::MovieClip>("spinner");
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isPlaying());
  // The spinner's frames are empty but still count. The tree is not added to the stage in this
  // test, yet the playing clip must advance.
  h.advanceFrames(1);
  EXPECT_EQ(spinner->currentFrame(), 2);
}

TEST(Scene, MalformedDescriptionsAreRefusedWithAMessageThatSaysWhatAndWhere) {
  std::string deep = "<scene>";
  // One container more than the limit, so the nesting is too deep even if the scene element itself
  // does not count as a level.
  for (int i = 0; i < rt::SCENE_MAX_DEPTH + 1; ++i) deep += "<container>";
  // The closing tags keep the document well-formed, so that depth is the only reason left to
  // refuse it.
  for (int i = 0; i < rt::SCENE_MAX_DEPTH + 1; ++i) deep += "</container>";
  deep += "</scene>";

  // what labels a failure, and message is the part of the error text that must appear. xml is a
  // std::string because the deep case is built at run time. In the case of too many frames each
  // repeat of 6000 is under the limit of 10000, and only their sum, 12000, goes over it, so the
  // total per clip is what gets checked.
  struct Case {
    const char* what;
    std::string xml;
    const char* message;
  } cases[] = {
      {"not XML", "<scene><rect></scene>", "scene.xml: not well-formed XML"},
      {"another root", "<stage/>", "the root element is <stage>"},
      {"unknown element", "<scene><container name=\"p\"><sprite/></container></scene>",
       "unknown element <sprite> in <container name=\"p\">"},
      {"unknown attribute", "<scene><rect colour=\"#fff\"/></scene>", "<rect>: unknown attribute 'colour'"},
      {"attribute of another element", "<scene><container image=\"a.png\"/></scene>", "unknown attribute 'image'"},
      {"bad number", "<scene><rect name=\"r\" width=\"wide\"/></scene>", "<rect name=\"r\">: width 'wide' is not a number"},
      {"not finite", "<scene><rect x=\"inf\"/></scene>", "x 'inf' is not a number"},
      {"bad boolean", "<scene><rect visible=\"yes\"/></scene>", "visible 'yes' is neither true nor false"},
      {"bad colour", "<scene><rect color=\"#12345\"/></scene>", "color '#12345' is not a colour"},
      {"bad choice", "<scene><text align=\"middle\"/></scene>", "align 'middle' is not one of the allowed values"},
      {"bitmap without image", "<scene><bitmap name=\"b\"/></scene>", "<bitmap name=\"b\">: no image"},
      {"markup inside text", "<scene><text>a <b>bold</b> word</text></scene>", "holds an element"},
      {"stray text", "<scene>hello<rect/></scene>", "text inside <scene>"},
      {"content in a rect", "<scene><rect><rect/></rect></scene>", "<rect> takes no content"},
      {"use outside a clip", "<scene><use name=\"a\"/></scene>", "unknown element <use> in <scene>"},
      {"use of nothing", "<scene><clip name=\"c\"><frame><use name=\"ghost\"/></frame></clip></scene>",
       "<clip name=\"c\"> frame 1: <use name=\"ghost\"> names no object of an earlier frame"},
      {"use on its own frame", "<scene><clip><frame><rect name=\"a\"/><use name=\"a\"/></frame></clip></scene>",
       "names no object of an earlier frame"},
      {"placed twice", "<scene><clip><frame><rect name=\"a\"/></frame><frame><use name=\"a\"/><use name=\"a\"/></frame></clip></scene>",
       "\"a\" is placed twice"},
      {"no frames element", "<scene><clip><rect/></clip></scene>", "unknown element <rect> in <clip>"},
      {"zero repeat", "<scene><clip><frame repeat=\"0\"/></clip></scene>", "repeat '0' is not a frame count"},
      {"too many frames", "<scene><clip><frame repeat=\"6000\"/><frame repeat=\"6000\"/></clip></scene>",
       "has more than 10000 frames"},
      {"too deep", deep, "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped, because parsing alone must throw: all these faults have to be found
      // before anything is built.
      Scene::parse(c.xml);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run. An exception of a type other than rt::Error would leave the loop and end the
      // test.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const rt::Error& e) {
      // A substring match, so a case can give just the telling part and leave out what surrounds
      // it, such as the file name or the enclosing element.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
