#pragma once
// The display-tree description of a launcher or splash bundle (`scene.xml`): parsed and checked once,
// then built into a fresh tree of runtime display objects on every build(). Parsing needs no runtime
// and may run anywhere; build() makes display objects and so runs on the loop thread only.
//
//   <scene width="640" height="480">
//     <container name="page_main" x="0" y="0">
//       <bitmap name="logo" image="logo.png" x="20" y="10" smoothing="true"/>
//       <rect name="content_webview_news" x="20" y="200" width="300" height="250" color="#000000" fillAlpha="0"/>
//       <text name="txt_playerName" x="20" y="120" width="300" height="30" font="Arial" size="14"
//             color="#000000" bold="true" align="center" input="true">Welcome</text>
//     </container>
//     <clip name="cat" playing="true">
//       <frame label="walk"><bitmap name="body" image="cat.png"/></frame>
//       <frame repeat="9"><use name="body" x="10"/></frame>
//     </clip>
//   </scene>
//
// - `scene`: the root; `width` and `height` are the authored size (0 when left out). Its children
//   become the children of the built root container, in order.
// - Every display element takes `name`, `x`, `y`, `scaleX`, `scaleY`, `rotation` (degrees), `alpha`
//   and `visible` ("true" or "false"). Numbers are decimal; colours are "#RRGGBB", "0xRRGGBB" or decimal.
// - `container`: a rt::Container of the elements inside it.
// - `bitmap`: a rt::Bitmap of the image asset named by `image` (a manifest name); `smoothing`.
// - `rect`: a rt::Shape filled with one rectangle from 0,0: `width`, `height`, `color`, `fillAlpha`.
// - `text`: a rt::TextField showing the element's text: `width`, `height`, `font`, `size`, `color`,
//   `bold`, `italic`, `align` (left, center, right, justify), `leading`, `wrap`, `multiline`,
//   `autoSize` (none, left, center, right), `input` (an editable field).
// - `clip`: a rt::MovieClip whose `frame` children are its frames, numbered from 1 in order; `playing`
//   (default false) starts it playing. A `frame` takes `label` and `repeat` (the same content on that
//   many frames, default 1); inside it, display elements make new objects and `use name="..."` places
//   again the latest object of that name made on an earlier frame of the same clip, keeping its last
//   placement except for the attributes given.
// Anything else (an unknown element or attribute, a bad number, a `use` of no earlier object, more than
// SCENE_MAX_FRAMES frames in a clip or nesting deeper than SCENE_MAX_DEPTH) is an error.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class BitmapData;
class Container;

// Bounds on what a scene may ask for, so a hostile file cannot make the builder exhaust memory or stack.
constexpr int SCENE_MAX_FRAMES = 10000;
constexpr int SCENE_MAX_DEPTH = 64;

class Scene {
public:
  // Throws rt::Error naming the element at fault ("scene.xml: unknown element <sprite> in <clip 'cat'>").
  static std::shared_ptr<const Scene> parse(std::string_view text);
  ~Scene();

  double width() const;
  double height() const;
  // Every image name that bitmaps use, once each, in first-use order: the reader checks them against
  // the manifest before anything is built.
  const std::vector<std::string>& imageNames() const;

  // A new display tree; images come from the lookup (a null answer gives an empty bitmap).
  using ImageLookup = std::function<std::shared_ptr<BitmapData>(const std::string& name)>;
  std::shared_ptr<Container> build(const ImageLookup& images) const;

  struct Impl;

private:
  Scene();
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
