/*
 * Turns scene XML into live display objects in two steps. Scene::parse checks the whole document
 * and copies it into a tree of plain Node records, throwing at the first mistake, while the Parser
 * notes each bitmap's image name in the scene's own list. Scene::build then walks that tree, as
 * often as wanted, and makes new display objects on each call. The build step does not repeat the
 * parser's checks: it relies on them for the nesting limit and for every use element naming an
 * object of an earlier frame of the same clip.
 */
#include "rt/bundle/Scene.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "rt/bundle/BundleFormat.h"
#include "rt/core/Error.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"

namespace rt {

namespace {

enum class NodeType { Container, Bitmap, Rect, Text, Clip, Use };

// The fields are optional so that an attribute left out differs from one written with its default
// value. A use element depends on this: what it leaves out keeps the object's last placement
// instead of going back to the default.
struct Placement {
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  std::optional<bool> visible;
};

// Declared ahead because the two structs hold vectors of each other.
struct Frame;

// One record serves all element types. Only the placement, the name and the fields of the node's
// own type can be filled in, since readSpecific turns down attributes of other types; the rest
// keep these defaults.
struct Node {
  NodeType type = NodeType::Container;
  std::string element;
  std::optional<std::string> name;
  Placement placement;
  // bitmap
  std::string image;
  bool smoothing = false;
  // rect and text
  std::optional<double> width, height;
  std::uint32_t color = 0;
  double fillAlpha = 1;
  // text
  TextFormat format;
  std::string text;
  bool wrap = false, multiline = false, input = false;
  AutoSize autoSize = AutoSize::None;
  // container
  std::vector<Node> children;
  // clip
  bool playing = false;
  std::vector<Frame> frames;
};

// One frame element of a clip, which stands for `repeat` consecutive frames of the timeline with
// the same content.
struct Frame {
  std::string label;
  int repeat = 1;
  std::vector<Node> content;
};

constexpr struct {
  const char* element;
  NodeType type;
} ELEMENTS[] = {
    {"container", NodeType::Container}, {"bitmap", NodeType::Bitmap}, {"rect", NodeType::Rect},
    {"text", NodeType::Text},           {"clip", NodeType::Clip},     {"use", NodeType::Use},
};

// Puts the scene file's name before every message. Callers count on it not returning: parseBool
// and parseChoice have no return after it.
[[noreturn]] void fail(const std::string& what) { throw Error(std::string(bundlefiles::SCENE) + ": " + what); }

std::string describe(const pugi::xml_node& node) {
  std::string out = std::string("<") + node.name();
  if (pugi::xml_attribute name = node.attribute("name")) out += std::string(" name=\"") + name.value() + "\"";
  return out + ">";
}

// std::from_chars ignores the locale and skips no blanks, and the end check demands that the whole
// text is used: "12px" stops at the p and is refused. It does accept "inf" and "nan", which is why
// the value must also be finite.
double parseNumber(const pugi::xml_node& node, const pugi::xml_attribute& a) {
  std::string_view text = a.value();
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    fail(describe(node) + ": " + a.name() + " '" + std::string(text) + "' is not a number");
  return value;
}

bool parseBool(const pugi::xml_node& node, const pugi::xml_attribute& a) {
  std::string_view text = a.value();
  if (text == "true") return true;
  if (text == "false") return false;
  fail(describe(node) + ": " + a.name() + " '" + std::string(text) + "' is neither true nor false");
}

// Takes "#" with exactly six hex digits, "0x" with hex digits, or plain decimal. "#ff8000",
// "0xff8000" and "16744448" all give the same value. A sign, a stray character or a number too
// large for 32 bits is refused.
std::uint32_t parseColor(const pugi::xml_node& node, const pugi::xml_attribute& a) {
  std::string_view text = a.value();
  int base = 10;
  std::string_view digits = text;
  if (digits.starts_with("#")) {
    digits.remove_prefix(1), base = 16;
    // Emptying the digits sends a short form such as "#fff" to the same failure as the other
    // malformed colours below.
    if (digits.size() != 6) digits = {};
  } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2), base = 16;
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    fail(describe(node) + ": " + a.name() + " '" + std::string(text) + "' is not a colour");
  return value;
}

// Matches the exact spelling, case included, so "Left" is refused where "left" is listed. The
// array is taken by reference so that its length is deduced from the table.
template <class T, std::size_t N>
T parseChoice(const pugi::xml_node& node, const pugi::xml_attribute& a, const std::pair<const char*, T> (&choices)[N]) {
  for (const auto& [text, value] : choices)
    if (std::strcmp(a.value(), text) == 0) return value;
  fail(describe(node) + ": " + a.name() + " '" + a.value() + "' is not one of the allowed values");
}

constexpr std::pair<const char*, TextAlign> ALIGNS[] = {
    {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}, {"justify", TextAlign::Justify}};
constexpr std::pair<const char*, AutoSize> AUTOSIZES[] = {
    {"none", AutoSize::None}, {"left", AutoSize::Left}, {"center", AutoSize::Center}, {"right", AutoSize::Right}};

// Whitespace between elements is layout; any other text outside <text> is a mistake.
void refuseStrayText(const pugi::xml_node& parent) {
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
    std::string_view value = child.value();
    if (value.find_first_not_of(" \t\r\n") != std::string_view::npos) fail("text inside " + describe(parent));
  }
}

// Recursive reader from XML elements to Nodes. It keeps no state of its own but the reference to
// the caller's image list, which must outlive it and is appended to while parsing.
class Parser {
public:
  explicit Parser(std::vector<std::string>& images) : images_(images) {}

  // Reads the child elements in document order, which later becomes the order of the display
  // children. `depth` is the level of these children, and `inFrame` tells whether a use element
  // may stand among them. XML comments are passed over.
  std::vector<Node> parseChildren(const pugi::xml_node& parent, int depth, bool inFrame) {
    refuseStrayText(parent);
    std::vector<Node> nodes;
    for (pugi::xml_node child : parent.children()) {
      if (child.type() != pugi::node_element) continue;
      nodes.push_back(parseElement(child, parent, depth, inFrame));
    }
    return nodes;
  }

private:
  Node parseElement(const pugi::xml_node& xml, const pugi::xml_node& parent, int depth, bool inFrame) {
    // Also bounds the recursion here and later in buildNode. A frame adds no level of its own: for
    // a container in the scene that holds a clip whose frame holds a rect, the container is at 1,
    // the clip at 2 and the rect at 3.
    if (depth > SCENE_MAX_DEPTH) fail(describe(xml) + " is nested deeper than " + std::to_string(SCENE_MAX_DEPTH) + " levels");
    Node node;
    node.element = xml.name();
    bool known = false;
    for (const auto& e : ELEMENTS)
      if (node.element == e.element) node.type = e.type, known = true;
    // A use element is accepted only directly inside a frame. A container within a frame passes
    // inFrame as false for its children, so there it counts as unknown.
    if (!known || (node.type == NodeType::Use && !inFrame))
      fail("unknown element <" + node.element + "> in " + describe(parent));

    // The type must be settled before this loop, because readSpecific picks the allowed attributes
    // by it. An attribute that neither reader claims is an error, so a misspelt name does not go
    // unnoticed.
    for (pugi::xml_attribute a : xml.attributes()) {
      if (!readCommon(xml, a, node) && !readSpecific(xml, a, node))
        fail(describe(xml) + ": unknown attribute '" + a.name() + "'");
    }

    switch (node.type) {
      case NodeType::Container:
        node.children = parseChildren(xml, depth + 1, false);
        break;
      case NodeType::Clip:
        parseFrames(xml, node, depth);
        break;
      case NodeType::Text:
        // The text may come in several pieces, for example around a CDATA section, and they are
        // joined in order: "a", a CDATA piece "&" and "b" give "a&b".
        for (pugi::xml_node child : xml.children()) {
          if (child.type() == pugi::node_element) fail(describe(xml) + " holds an element; it takes text only");
          if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) node.text += child.value();
        }
        break;
      case NodeType::Bitmap:
        // Catches both a missing image attribute and an empty one.
        if (node.image.empty()) fail(describe(xml) + ": no image");
        // Each name is listed once, at its first appearance, however many bitmaps show it.
        if (std::find(images_.begin(), images_.end(), node.image) == images_.end()) images_.push_back(node.image);
        [[fallthrough]];
      default:
        refuseContent(xml);
    }
    // parseFrames and buildClip dereference the name of a use node without looking, so it has to
    // be present from here on.
    if (node.type == NodeType::Use && !node.name) fail("<use> without a name");
    return node;
  }

  static void refuseContent(const pugi::xml_node& xml) {
    for (pugi::xml_node child : xml.children())
      if (child.type() == pugi::node_element || child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        fail(describe(xml) + " takes no content");
  }

  static bool readCommon(const pugi::xml_node& xml, const pugi::xml_attribute& a, Node& node) {
    std::string_view attr = a.name();
    Placement& p = node.placement;
    if (attr == "name") node.name = a.value();
    else if (attr == "x") p.x = parseNumber(xml, a);
    else if (attr == "y") p.y = parseNumber(xml, a);
    else if (attr == "scaleX") p.scaleX = parseNumber(xml, a);
    else if (attr == "scaleY") p.scaleY = parseNumber(xml, a);
    else if (attr == "rotation") p.rotation = parseNumber(xml, a);
    else if (attr == "alpha") p.alpha = parseNumber(xml, a);
    else if (attr == "visible") p.visible = parseBool(xml, a);
    else return false;
    return true;
  }

  // Returns false for an attribute the node's type does not have, and leaves the error to
  // parseElement. Containers and use elements have none beyond the common ones.
  static bool readSpecific(const pugi::xml_node& xml, const pugi::xml_attribute& a, Node& node) {
    std::string_view attr = a.name();
    switch (node.type) {
      case NodeType::Bitmap:
        if (attr == "image") node.image = a.value();
        else if (attr == "smoothing") node.smoothing = parseBool(xml, a);
        else return false;
        return true;
      case NodeType::Rect:
        if (attr == "width") node.width = parseNumber(xml, a);
        else if (attr == "height") node.height = parseNumber(xml, a);
        else if (attr == "color") node.color = parseColor(xml, a);
        else if (attr == "fillAlpha") node.fillAlpha = parseNumber(xml, a);
        else return false;
        return true;
      case NodeType::Text:
        if (attr == "width") node.width = parseNumber(xml, a);
        else if (attr == "height") node.height = parseNumber(xml, a);
        else if (attr == "font") node.format.font = a.value();
        else if (attr == "size") node.format.size = parseNumber(xml, a);
        else if (attr == "color") node.format.color = parseColor(xml, a);
        else if (attr == "bold") node.format.bold = parseBool(xml, a);
        else if (attr == "italic") node.format.italic = parseBool(xml, a);
        else if (attr == "align") node.format.align = parseChoice(xml, a, ALIGNS);
        else if (attr == "leading") node.format.leading = parseNumber(xml, a);
        else if (attr == "wrap") node.wrap = parseBool(xml, a);
        else if (attr == "multiline") node.multiline = parseBool(xml, a);
        else if (attr == "autoSize") node.autoSize = parseChoice(xml, a, AUTOSIZES);
        else if (attr == "input") node.input = parseBool(xml, a);
        else return false;
        return true;
      case NodeType::Clip:
        if (attr == "playing") node.playing = parseBool(xml, a);
        else return false;
        return true;
      default:
        return false;
    }
  }

  // Reads a clip's frames and makes sure that each use element can be resolved when the clip is
  // built. Names are scoped to this clip: objects of an outer or nested clip cannot be placed by
  // name here.
  void parseFrames(const pugi::xml_node& xml, Node& clip, int depth) {
    refuseStrayText(xml);
    std::set<std::string> madeEarlier;  // names of objects made on earlier frames of this clip
    // Counts timeline frames, not frame elements. After frames with repeat 3 and 2 it is 5, and an
    // error in the next element is reported at frame 6.
    int total = 0;
    for (pugi::xml_node child : xml.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "frame") != 0) fail(std::string("unknown element <") + child.name() + "> in " + describe(xml));
      const std::string where = describe(xml) + " frame " + std::to_string(total + 1);
      Frame frame;
      for (pugi::xml_attribute a : child.attributes()) {
        std::string_view attr = a.name();
        if (attr == "label") {
          frame.label = a.value();
        } else if (attr == "repeat") {
          double n = parseNumber(child, a);
          // The range is tested before the cast, so the conversion to int is always defined. Any
          // spelling of a whole number will do: "2.0" gives 2, while "0", "1.5" and "-1" are
          // refused.
          if (n < 1 || n > SCENE_MAX_FRAMES || n != std::floor(n)) fail(where + ": repeat '" + a.value() + "' is not a frame count");
          frame.repeat = static_cast<int>(n);
        } else {
          fail(where + ": unknown attribute '" + std::string(attr) + "'");
        }
      }
      // Both terms are within the limit at this point, so the sum is at most twice the limit
      // before it is tested.
      total += frame.repeat;
      if (total > SCENE_MAX_FRAMES) fail(describe(xml) + " has more than " + std::to_string(SCENE_MAX_FRAMES) + " frames");
      frame.content = parseChildren(child, depth + 1, true);
      // One display object can have only one placement per frame, so a second use of the same name
      // is refused.
      std::set<std::string> placed;
      for (const Node& n : frame.content) {
        if (n.type != NodeType::Use) continue;
        if (!madeEarlier.count(*n.name)) fail(where + ": <use name=\"" + *n.name + "\"> names no object of an earlier frame");
        if (!placed.insert(*n.name).second) fail(where + ": \"" + *n.name + "\" is placed twice");
      }
      // Added only after the frame's use elements were checked, so that a frame cannot place an
      // object it makes itself. buildClip keeps the same order.
      for (const Node& n : frame.content)
        if (n.type != NodeType::Use && n.name) madeEarlier.insert(*n.name);
      clip.frames.push_back(std::move(frame));
    }
  }

  std::vector<std::string>& images_;
};

// Lays the written attributes over `base`. With the default base this gives a new object's
// placement; with an object's last placement it gives the effect of a use element. Made at x 10, y
// 20 and then used with x 30, the object stands at 30, 20.
FramePlacement placementOf(const Placement& p, FramePlacement base = {}) {
  if (p.x) base.x = *p.x;
  if (p.y) base.y = *p.y;
  if (p.scaleX) base.scaleX = *p.scaleX;
  if (p.scaleY) base.scaleY = *p.scaleY;
  if (p.rotation) base.rotation = *p.rotation;
  if (p.alpha) base.alpha = *p.alpha;
  if (p.visible) base.visible = *p.visible;
  return base;
}

// Copies the placement onto the object passed in; the `object` member of `p` is not looked at.
void applyPlacement(DisplayObject& object, const FramePlacement& p) {
  object.setPosition(p.x, p.y);
  object.setScaleX(p.scaleX);
  object.setScaleY(p.scaleY);
  object.setRotation(p.rotation);
  object.setAlpha(p.alpha);
  object.setVisible(p.visible);
}

// Declared ahead because buildClip and buildNode call each other for clips within frames.
std::shared_ptr<DisplayObject> buildNode(const Node& node, const Scene::ImageLookup& images);

// Builds each object once, on the frame that makes it, and lets later frames refer to that same
// object with another placement. The parser has already made sure that every name looked up here
// exists.
std::shared_ptr<DisplayObject> buildClip(const Node& node, const Scene::ImageLookup& images) {
  auto clip = make<MovieClip>();
  // A named object together with the placement it had on the last frame that mentioned it.
  struct Made {
    std::shared_ptr<DisplayObject> object;
    FramePlacement last;
  };
  std::map<std::string, Made> latest;
  int number = 0;
  for (const Frame& frame : node.frames) {
    std::vector<FramePlacement> content;
    std::vector<std::pair<std::string, Made>> made;
    for (const Node& n : frame.content) {
      if (n.type == NodeType::Use) {
        // A reference, so that the new placement is stored for the next use. Changes add up: after
        // a use with x 30 and another with y 5, the object has both.
        Made& m = latest.at(*n.name);
        m.last = placementOf(n.placement, m.last);
        content.push_back(m.last);
        content.back().object = m.object;
        continue;
      }
      FramePlacement p = placementOf(n.placement);
      p.object = buildNode(n, images);
      content.push_back(p);
      // Unnamed objects are not recorded, since no later frame can refer to them.
      if (n.name) made.emplace_back(*n.name, Made{p.object, p});
    }
    // Names take effect only when the whole frame has been read. If a frame uses "a" and also
    // makes a new "a", the use gets the older object and later frames get the new one. Of two
    // objects made under one name in a frame, the later one is kept.
    for (auto& [name, m] : made) latest[name] = std::move(m);
    for (int r = 0; r < frame.repeat; ++r) {
      ++number;
      // Frame 1 is filled in place and the others are appended, so `number` always matches the
      // clip's own numbering, which starts at 1.
      if (number == 1) clip->setFrameContent(1, content);
      else clip->addFrame(content);
      // Only the first of the repeated frames carries the label: with repeat 3 starting at frame
      // 4, it marks frame 4 and not 5 or 6.
      if (r == 0 && !frame.label.empty()) clip->setFrameLabel(number, frame.label);
    }
  }
  // Goes to the first frame only when all frames are in; play has to follow, as this call leaves
  // the clip stopped.
  clip->gotoAndStop(1);
  if (node.playing) clip->play();
  return clip;
}

// Makes the object for one node and, through recursion, all that it holds. Name and placement are
// common to all types and are set at the end.
std::shared_ptr<DisplayObject> buildNode(const Node& node, const Scene::ImageLookup& images) {
  std::shared_ptr<DisplayObject> object;
  switch (node.type) {
    case NodeType::Container: {
      auto container = make<Container>();
      for (const Node& child : node.children) container->addChild(buildNode(child, images));
      object = container;
      break;
    }
    case NodeType::Bitmap: {
      // An empty lookup function or a null result gives a bitmap of 0 by 0, so a scene can be
      // built even when an image is absent.
      auto data = images ? images(node.image) : nullptr;
      object = make<Bitmap>(data ? data : std::make_shared<BitmapData>(0, 0), node.smoothing);
      break;
    }
    case NodeType::Rect: {
      auto shape = make<Shape>();
      shape->graphics().beginFill(node.color, node.fillAlpha);
      // Drawn from the shape's own origin, since x and y are applied as its placement below. A
      // width or height left out counts as 0.
      shape->graphics().drawRect(0, 0, node.width.value_or(0), node.height.value_or(0));
      shape->graphics().endFill();
      object = shape;
      break;
    }
    case NodeType::Text: {
      auto field = make<TextField>();
      field->setFormat(node.format);
      // If only one dimension is written, the other keeps the field's present value; if neither
      // is, the size is not touched.
      if (node.width || node.height)
        field->setFieldSize(node.width.value_or(field->fieldWidth()), node.height.value_or(field->fieldHeight()));
      field->setWordWrap(node.wrap);
      field->setMultiline(node.multiline);
      field->setAutoSize(node.autoSize);
      if (node.input) field->setType(TextFieldType::Input);
      // The text goes in last, when the format, size, wrapping and auto-sizing that shape its
      // layout are already set.
      field->setText(node.text);
      object = field;
      break;
    }
    case NodeType::Clip:
      object = buildClip(node, images);
      break;
    case NodeType::Use:
      break;  // placed by buildClip; the parser keeps <use> inside frames
  }
  if (node.name) object->setName(*node.name);
  // Attributes left out are set to the defaults of FramePlacement. For an object inside a frame,
  // the clip also gets the same values in its frame content.
  applyPlacement(*object, placementOf(node.placement));
  return object;
}

}  // namespace

// What parse leaves behind: copies only, with no tie to the XML document. Width and height stay 0
// when the root element does not give them.
struct Scene::Impl {
  double width = 0, height = 0;
  std::vector<Node> children;
  std::vector<std::string> images;
};

Scene::Scene() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the held Impl needs its complete type.
Scene::~Scene() = default;

// Throws an Error for any mistake, so a Scene that is returned has been checked in full. The
// encoding is fixed to UTF-8 instead of being guessed from the bytes.
std::shared_ptr<const Scene> Scene::parse(std::string_view text) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) fail(std::string("not well-formed XML: ") + parsed.description() + " at offset " + std::to_string(parsed.offset));
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "scene") != 0) fail(std::string("the root element is <") + root.name() + ">, not <scene>");

  std::shared_ptr<Scene> scene(new Scene());
  for (pugi::xml_attribute a : root.attributes()) {
    std::string_view attr = a.name();
    if (attr == "width") scene->impl_->width = parseNumber(root, a);
    else if (attr == "height") scene->impl_->height = parseNumber(root, a);
    else fail(std::string("<scene>: unknown attribute '") + a.name() + "'");
  }
  Parser parser(scene->impl_->images);
  // The scene's direct children are at depth 1 and outside any frame, so a use element is refused
  // among them.
  scene->impl_->children = parser.parseChildren(root, 1, false);
  return scene;
}

double Scene::width() const { return impl_->width; }
double Scene::height() const { return impl_->height; }
const std::vector<std::string>& Scene::imageNames() const { return impl_->images; }

// Leaves the Scene unchanged and shares no display objects between calls. The lookup is called
// once per bitmap node, so it may be asked for the same name repeatedly.
std::shared_ptr<Container> Scene::build(const ImageLookup& images) const {
  auto root = make<Container>();
  for (const Node& node : impl_->children) root->addChild(buildNode(node, images));
  return root;
}

}  // namespace rt
