#pragma once
// An embedded web page over a viewport rectangle: load an address, hear when the page itself wants to
// go elsewhere (and veto it), when a page has loaded and when loading failed. Owned by the shell panel
// that shows it, held by std::shared_ptr (a listener may drop its view mid-event); used only on the loop
// thread. Events arrive on loop turns after the call that caused them, never inside it.
#include <memory>
#include <string>

#include "rt/display/Geometry.h"
#include "rt/events/Event.h"
#include "rt/events/EventDispatcher.h"

namespace rt {

class Stage;

namespace webevents {
// A navigation the page started (a followed link); cancelable: preventDefault() keeps the page where it is.
constexpr const char* LOCATION_CHANGING = "locationChanging";
// A page has loaded (WebViewCompleteEvent).
constexpr const char* COMPLETE = "complete";
// A page could not be loaded (WebViewErrorEvent).
constexpr const char* ERROR = "error";
}  // namespace webevents

class LocationChangingEvent : public Event {
public:
  explicit LocationChangingEvent(std::string location)
      : Event(webevents::LOCATION_CHANGING, false, true), location(std::move(location)) {}
  // The address the page wants to go to, resolved against the page's own.
  std::string location;
  void cancel() { preventDefault(); }
  bool cancelled() const { return isDefaultPrevented(); }
};

class WebViewCompleteEvent : public Event {
public:
  WebViewCompleteEvent(std::string title, std::string location)
      : Event(webevents::COMPLETE), title(std::move(title)), location(std::move(location)) {}
  std::string title;
  std::string location;
};

class WebViewErrorEvent : public Event {
public:
  WebViewErrorEvent(std::string text, std::string location)
      : Event(webevents::ERROR), text(std::move(text)), location(std::move(location)) {}
  std::string text;
  std::string location;
};

class WebView : public EventDispatcher, public std::enable_shared_from_this<WebView> {
public:
  ~WebView() override;

  // Starts loading the address, replacing whatever was loading; raises complete or error later. An
  // address the caller gives is not a page navigation, so it raises no location-changing.
  virtual void load(const std::string& url) = 0;
  // Ends a load in flight; it raises nothing more.
  virtual void stop() = 0;
  // The address being loaded or shown, and the title of the page shown (empty until one has loaded).
  virtual const std::string& location() const = 0;
  virtual const std::string& title() const = 0;

  // Where the page shows, in stage coordinates.
  const Rect& viewport() const { return viewport_; }
  virtual void setViewport(const Rect& rect) { viewport_ = rect; }
  // Attached, the page covers its viewport above every display object of the stage.
  Stage* stage() const { return stage_; }
  virtual void attach(Stage& stage) { stage_ = &stage; }
  virtual void detach() { stage_ = nullptr; }

protected:
  // Keeps the view alive while one of its events travels, when a shared_ptr owns it.
  std::shared_ptr<const void> dispatchGuard() const override { return weak_from_this().lock(); }

private:
  Rect viewport_;
  Stage* stage_ = nullptr;
};

}  // namespace rt
