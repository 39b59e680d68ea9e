#pragma once
// String-typed events and the standard types of the display runtime. An event is dispatched once;
// dispatchers fill in phase and targets while it travels.
#include <cstdint>
#include <memory>
#include <string>

namespace rt {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
public:
  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  EventPhase eventPhase() const { return phase_; }
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
  bool propagationStopped() const { return stopped_; }
  void preventDefault() { if (cancelable_) prevented_ = true; }
  bool isDefaultPrevented() const { return prevented_; }

private:
  friend class EventDispatcher;

  std::string type_;
  bool bubbles_;
  bool cancelable_;
  EventPhase phase_ = EventPhase::None;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopped_ = false;
  bool stoppedImmediate_ = false;
  bool prevented_ = false;
};

// Pointer events: positions in stage coordinates and in the current target's coordinates.
class MouseEvent : public Event {
public:
  MouseEvent(std::string type, bool bubbles, double stageX, double stageY)
      : Event(std::move(type), bubbles), stageX(stageX), stageY(stageY) {}
  double stageX;
  double stageY;
  // The object on the other side of an over/out pair, if any.
  std::weak_ptr<class DisplayObject> relatedObject;
};

class KeyboardEvent : public Event {
public:
  KeyboardEvent(std::string type, std::uint32_t keyCode, std::uint32_t charCode = 0)
      : Event(std::move(type), true, true), keyCode(keyCode), charCode(charCode) {}
  std::uint32_t keyCode;
  std::uint32_t charCode;
};

// Event types of the runtime.
namespace events {
constexpr const char* ENTER_FRAME = "enterFrame";
constexpr const char* ADDED = "added";
constexpr const char* REMOVED = "removed";
constexpr const char* ADDED_TO_STAGE = "addedToStage";
constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
constexpr const char* ACTIVATE = "activate";
constexpr const char* DEACTIVATE = "deactivate";
constexpr const char* RESIZE = "resize";
constexpr const char* COMPLETE = "complete";
constexpr const char* CHANGE = "change";
constexpr const char* FOCUS_IN = "focusIn";
constexpr const char* FOCUS_OUT = "focusOut";
constexpr const char* MOUSE_OVER = "mouseOver";
constexpr const char* MOUSE_OUT = "mouseOut";
constexpr const char* MOUSE_DOWN = "mouseDown";
constexpr const char* MOUSE_UP = "mouseUp";
constexpr const char* MOUSE_MOVE = "mouseMove";
constexpr const char* CLICK = "click";
constexpr const char* KEY_DOWN = "keyDown";
constexpr const char* KEY_UP = "keyUp";
constexpr const char* QUIT_REQUESTED = "quitRequested";
}  // namespace events

// Key codes as the game and shell see them.
namespace keys {
constexpr std::uint32_t BACKSPACE = 8;
constexpr std::uint32_t ENTER = 13;
constexpr std::uint32_t ESCAPE = 27;
constexpr std::uint32_t SPACE = 32;
constexpr std::uint32_t LEFT = 37;
constexpr std::uint32_t UP = 38;
constexpr std::uint32_t RIGHT = 39;
constexpr std::uint32_t DOWN = 40;
constexpr std::uint32_t BACK = 16777238;  // the Android back key
constexpr std::uint32_t MENU = 16777234;
constexpr std::uint32_t SEARCH = 16777247;
inline bool isBackKey(std::uint32_t code) { return code == ESCAPE || code == BACK; }
}  // namespace keys

}  // namespace rt
