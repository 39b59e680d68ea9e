#pragma once
// The root of the display tree. Maps authored content onto the viewport (the window or the headless
// surface) by scale mode and alignment, routes pointer and key input, keeps focus, and forwards the
// frame rate to the loop. Owned by the Runtime; one per process.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Container.h"

namespace rt {

class Loop;
class TextField;

enum class ScaleMode { ExactFit, NoScale, NoBorder, ShowAll };
enum class StageQuality { Low, Medium, High, Best };

// Combination of "T", "B", "L", "R"; empty centres on both axes.
struct StageAlign {
  bool top = false, bottom = false, left = false, right = false;
  static StageAlign parse(const std::string& text);
};

struct InputEvent {
  // PointerLeave: the pointer left the viewport (nothing is under it until it moves again).
  enum class Kind { PointerMove, PointerDown, PointerUp, PointerLeave, KeyDown, KeyUp, Text, Activate, Deactivate, Resize, Quit };
  Kind kind;
  double x = 0, y = 0;  // viewport pixels for pointer events; new size for Resize
  std::uint32_t keyCode = 0;
  std::uint32_t charCode = 0;
  std::string text;
};

class Stage : public Container {
public:
  explicit Stage(Loop& loop, int viewportWidth, int viewportHeight);
  ~Stage() override;

  // Frame rate of the display (the loop's).
  double frameRate() const;
  void setFrameRate(double fps);

  // Authored content size (what the app was laid out for).
  void setContentSize(double width, double height);
  double contentWidth() const { return contentWidth_; }
  double contentHeight() const { return contentHeight_; }
  // The viewport in device pixels.
  int viewportWidth() const { return viewportWidth_; }
  int viewportHeight() const { return viewportHeight_; }
  void setViewportSize(int width, int height);

  // With noScale the stage is the viewport; otherwise it is the authored size.
  double stageWidth() const;
  double stageHeight() const;

  ScaleMode scaleMode() const { return scaleMode_; }
  void setScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  StageAlign align() const { return align_; }
  void setAlign(StageAlign align) { align_ = align; }
  StageQuality quality() const { return quality_; }
  void setQuality(StageQuality q) { quality_ = q; }
  // Painted behind everything.
  std::uint32_t backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::uint32_t rgb) { backgroundColor_ = rgb; }
  // Stage coordinates to viewport pixels.
  Matrix viewportMatrix() const;

  // Pointer position in stage coordinates.
  double mouseX() const { return mouseX_; }
  double mouseY() const { return mouseY_; }
  // An object that content draws in place of the system pointer (a game's own cursor). The system
  // pointer is hidden only while the pointer is over that content, the drawn pointer's parent and
  // all below it, with nothing else drawn above it there; over other layers (shell panels), off the
  // viewport, and once the drawn pointer is off the stage, the system pointer shows. The drawn
  // pointer itself never counts as what the pointer is over. Null: the system pointer everywhere.
  void setDrawnPointer(const std::shared_ptr<DisplayObject>& pointer);
  // Whether the system pointer shows, as of the last input handled; content that draws its own
  // pointer shows it exactly while this is false.
  bool systemPointerVisible() const { return pointerVisible_; }
  // True when the pointer is over a button-mode object.
  bool handCursor() const { return handCursor_; }

  std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }
  void setFocus(const std::shared_ptr<DisplayObject>& object);

  // Input is queued (by the window or a test) and handled at the start of the next frame.
  void queueInput(InputEvent event);
  void processInput();
  // Handles one input event at once (the harness uses this for clicks between frames).
  void handleInput(const InputEvent& event);

  // The object that a stage point would hit (mouse-enabled, shape-accurate).
  std::shared_ptr<DisplayObject> objectUnder(double stageX, double stageY);

  // Implements DisplayObject.
  Rect localBounds() const override;

private:
  void pointerMovedTo(double stageX, double stageY);
  void updateSystemPointer();
  void dispatchPointer(const std::shared_ptr<DisplayObject>& target, const char* type, double sx, double sy,
                       std::weak_ptr<DisplayObject> related = {});
  void dispatchKey(const char* type, std::uint32_t keyCode, std::uint32_t charCode);

  Loop& loop_;
  double contentWidth_;
  double contentHeight_;
  int viewportWidth_;
  int viewportHeight_;
  ScaleMode scaleMode_ = ScaleMode::NoScale;
  StageAlign align_{};
  StageQuality quality_ = StageQuality::High;
  std::uint32_t backgroundColor_ = 0xFFFFFF;
  double mouseX_ = 0, mouseY_ = 0;
  bool pointerSeen_ = false;
  bool pointerVisible_ = true;
  bool handCursor_ = false;
  std::weak_ptr<DisplayObject> over_;
  std::weak_ptr<DisplayObject> pressed_;
  std::weak_ptr<DisplayObject> focus_;
  std::weak_ptr<DisplayObject> drawnPointer_;
  std::deque<InputEvent> input_;
};

}  // namespace rt
