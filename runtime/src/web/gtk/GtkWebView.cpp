// The windowed web view: a WebKitGTK view in a borderless GTK window that is made a child of the SDL
// window, so that it moves, hides and stacks with it and lies above everything the stage draws. It is
// kept over its viewport (stage coordinates through the stage's viewport matrix) on every loop turn.
// Navigations the user starts become location-changing events that can be cancelled, new-window
// requests become outside links, and GTK's GLib main context is pumped by the runtime's loop: the loop
// waits on GTK's sources and on the SDL window's X connection together, so neither waits for the other.
// WebKit's processes live only while a view does: the last view to go takes them with it.
// This file is built into its own library, which the runtime opens when a page is first shown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The runtime's own headers before the toolkit's: Xlib defines macros (None, Window) that clash.
#include "rt/core/Domain.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/links/LinkOpener.h"
#include "rt/loop/Loop.h"
#include "rt/net/Http.h"
#include "rt/sdl/Window.h"
#include "rt/text/TextUtil.h"
#include "rt/web/WebView.h"
#include "rt/web/WebViews.h"

#include <malloc.h>
#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rt {

namespace {

constexpr const char* LOG_TAG = "WebView";
// Dispatches of GLib work in one loop turn, at most: a busy page must not starve the game's frames.
constexpr int MAX_DISPATCHES_PER_TURN = 200;
// After the last view has gone, GLib is still pumped this long, every few milliseconds: WebKit ends
// its processes from work it queues there (it takes some 20 ms here).
constexpr gint64 WIND_DOWN_US = 2'000'000;
constexpr double WIND_DOWN_STEP_MS = 10;

// GTK starts once per process and is never shut down.
struct Toolkit {
  bool tried = false;
  bool started = false;
  std::string error;
};

Toolkit& toolkit() {
  static Toolkit instance;
  return instance;
}

bool startToolkit(std::string& error) {
  Toolkit& t = toolkit();
  if (!t.tried) {
    t.tried = true;
    // The view's window becomes a child of the SDL window, which is an X window.
    gdk_set_allowed_backends("x11");
    // The process keeps its own locale: GTK would set it from the environment, and numbers read and
    // written with the C library would change their decimal point halfway through a run.
    gtk_disable_setlocale();
    t.started = gtk_init_check(nullptr, nullptr);
    if (!t.started) t.error = "GTK cannot open the display";
  }
  error = t.error;
  return t.started;
}

// The views of the process share one web context, made with the first of them and let go with the
// last: a context keeps its web and network processes (some 200 MiB between them) for as long as it
// lives, so a run that has closed its pages holds none of them. The context keeps WebKit's default
// places for the pages' own data, as the default context does.
struct Session {
  WebKitWebContext* context = nullptr;
  int views = 0;
  // Bumped by every last view's going: a wind-down ends once a newer one or a new view takes over.
  std::uint64_t windDowns = 0;
};

Session& session() {
  static Session instance;
  return instance;
}

WebKitWebContext* acquireContext() {
  Session& s = session();
  if (!s.context) s.context = webkit_web_context_new();
  ++s.views;
  return s.context;
}

void pumpGlib() {
  for (int i = 0; i < MAX_DISPATCHES_PER_TURN && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// Lets the context go with the last view. No view pumps GLib after that, so the loop's timers do for
// a while, until WebKit has ended its processes; then the heap they leave free goes back to the system.
void releaseContext(Runtime& runtime) {
  Session& s = session();
  if (--s.views > 0) return;
  g_object_unref(s.context);
  s.context = nullptr;
  const std::uint64_t windDown = ++s.windDowns;
  const gint64 end = g_get_monotonic_time() + WIND_DOWN_US;
  Loop& loop = runtime.loop();
  auto timer = std::make_shared<TimerId>();
  // Not the domain of whatever closed the page: a game module unloaded meanwhile must not end it.
  DomainScope scope(runtime.systemDomain());
  *timer = loop.setInterval(WIND_DOWN_STEP_MS, [&loop, timer, windDown, end] {
    const Session& now = session();
    if (now.views > 0 || now.windDowns != windDown) {
      loop.cancel(*timer);
      return;
    }
    pumpGlib();
    if (g_get_monotonic_time() < end) return;
    loop.cancel(*timer);
    malloc_trim(0);
  });
}

// The SDL window's X window and connection.
struct HostWindow {
  ::Display* display = nullptr;
  ::Window window = 0;
};

bool hostWindow(Runtime& runtime, HostWindow& out, std::string& error) {
  sdl::Window* window = runtime.window();
  SDL_Window* sdlWindow = window ? SDL_GetWindowFromID(window->windowId()) : nullptr;
  if (!sdlWindow) {
    error = "the run has no window";
    return false;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
    error = "the window is not an X11 window";
    return false;
  }
  out.display = info.info.x11.display;
  out.window = info.info.x11.window;
  return true;
}

// Pumps GLib's default main context from the runtime's loop: what is ready is dispatched on each turn,
// and while the loop has nothing to do it sleeps in one poll on GLib's descriptors and the window's X
// connection, bounded by the loop's own next deadline.
class GlibPump final : public LoopSource {
public:
  explicit GlibPump(::Display* windowDisplay) : windowDisplay_(windowDisplay) {}

  // Implements LoopSource.
  void poll() override { pumpGlib(); }
  bool wait(double timeoutMs) override {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return false;
    gint priority = 0;
    const bool ready = g_main_context_prepare(context, &priority);
    gint glibTimeout = -1;
    fds_.resize(std::max<std::size_t>(fds_.size(), 16));
    gint count = 0;
    while ((count = g_main_context_query(context, priority, &glibTimeout, fds_.data(),
                                         static_cast<gint>(fds_.size()))) > static_cast<gint>(fds_.size()))
      fds_.resize(static_cast<std::size_t>(count));
    int timeout = static_cast<int>(std::clamp(std::ceil(timeoutMs), 0.0, 1000.0));
    if (glibTimeout >= 0) timeout = std::min(timeout, static_cast<int>(glibTimeout));
    // Work that is already waiting on the window's side: input queued inside Xlib or SDL.
    if (ready || XEventsQueued(windowDisplay_, QueuedAlready) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
      timeout = 0;
    std::vector<pollfd> polled(static_cast<std::size_t>(count) + 1);
    for (gint i = 0; i < count; ++i) polled[i] = {fds_[i].fd, static_cast<short>(fds_[i].events), 0};
    polled[count] = {ConnectionNumber(windowDisplay_), POLLIN, 0};
    ::poll(polled.data(), polled.size(), timeout);
    for (gint i = 0; i < count; ++i) fds_[i].revents = static_cast<gushort>(polled[i].revents);
    if (g_main_context_check(context, priority, fds_.data(), count)) g_main_context_dispatch(context);
    g_main_context_release(context);
    return true;
  }

private:
  ::Display* windowDisplay_;
  std::vector<GPollFD> fds_;
};

class GtkWebView final : public WebView {
public:
  GtkWebView(Runtime& runtime, const HostWindow& host)
      : runtime_(runtime), host_(host), pump_(host.display), token_(std::make_shared<GtkWebView*>(this)) {
    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    WebKitSettings* settings = webkit_settings_new();
    // Drawn in software: the window may have no GPU behind it, and the page is a plain one.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", acquireContext(), "settings", settings, nullptr));
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkWebView::onDecidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkWebView::onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&GtkWebView::onLoadFailed), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(&GtkWebView::onKeyPress), this);
    gtk_widget_realize(window_);
    // A child of the game's window: it goes wherever that window goes.
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    ::Display* gtkDisplay = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdkWindow));
    XReparentWindow(gtkDisplay, GDK_WINDOW_XID(gdkWindow), host_.window, 0, 0);
    XFlush(gtkDisplay);
    runtime_.loop().addSourceFirst(&pump_);
    runtime_.loop().addSource(&placer_);
    placer_.view = this;
  }

  ~GtkWebView() override {
    runtime_.loop().removeSource(&pump_);
    runtime_.loop().removeSource(&placer_);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    webkit_web_view_stop_loading(view_);
    gtk_widget_destroy(window_);
    // The pump is gone, and the wind-down may pump only later: the window must leave the screen now.
    gdk_display_flush(gdk_display_get_default());
    releaseContext(runtime_);
  }

  // Implements WebView.
  void load(const std::string& url) override {
    ++generation_;
    location_ = url;
    title_.clear();
    failed_ = false;
    webkit_web_view_load_uri(view_, url.c_str());
  }
  void stop() override {
    ++generation_;
    webkit_web_view_stop_loading(view_);
  }
  const std::string& location() const override { return location_; }
  const std::string& title() const override { return title_; }
  void setViewport(const Rect& rect) override {
    WebView::setViewport(rect);
    place();
  }
  void attach(Stage& stage) override {
    WebView::attach(stage);
    place();
    gtk_widget_show_all(window_);
  }
  void detach() override {
    WebView::detach();
    gtk_widget_hide(window_);
    gdk_display_flush(gdk_display_get_default());
  }

private:
  // Keeps the window over the viewport as the stage's mapping changes (a resized window).
  struct Placer final : LoopSource {
    GtkWebView* view = nullptr;
    void poll() override {
      if (view) view->place();
    }
  };

  void place() {
    Stage& stage = runtime_.stage();
    const Matrix m = stage.viewportMatrix();
    const Rect& r = viewport();
    const Point topLeft = m.apply(Point{r.x, r.y});
    const Point bottomRight = m.apply(Point{r.x + r.width, r.y + r.height});
    const int x = static_cast<int>(std::lround(topLeft.x)), y = static_cast<int>(std::lround(topLeft.y));
    const int width = std::max(1, static_cast<int>(std::lround(bottomRight.x - topLeft.x)));
    const int height = std::max(1, static_cast<int>(std::lround(bottomRight.y - topLeft.y)));
    if (x == placedX_ && y == placedY_ && width == placedWidth_ && height == placedHeight_) return;
    placedX_ = x, placedY_ = y, placedWidth_ = width, placedHeight_ = height;
    gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
    // The window's parent is the game's window, so these are that window's coordinates.
    gtk_window_move(GTK_WINDOW(window_), x, y);
  }

  // Runs fn on the next loop turn unless the view is gone by then or a load or stop came in between.
  template <class F>
  void later(F fn) {
    std::weak_ptr<GtkWebView*> weak = token_;
    const std::uint64_t generation = generation_;
    runtime_.loop().post([weak, generation, fn = std::move(fn)]() mutable {
      auto self = weak.lock();
      if (!self || (*self)->generation_ != generation) return;
      fn(**self);
    });
  }

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 GtkWebView* self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // Never a second window: the address leaves the app as an outside link, unless the owner takes it.
      webkit_policy_decision_ignore(decision);
      self->later([uri](GtkWebView& view) {
        std::shared_ptr<WebView> keep = view.shared_from_this();
        LocationChangingEvent event(uri);
        view.dispatchEvent(event);
        if (!event.cancelled()) openExternal(uri);
      });
      return TRUE;
    }
    // What the page does on its own (frames loading, redirects, scripted loads of web pages) goes
    // ahead; what the user starts, and any address that is not a web page, is the owner's to decide.
    const bool userStarted = webkit_navigation_action_is_user_gesture(action) ||
                             webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER;
    const bool webPage = isWebAddress(uri);
    if (webkit_navigation_action_is_redirect(action) || (!userStarted && webPage)) return FALSE;
    g_object_ref(decision);
    std::weak_ptr<GtkWebView*> weak = self->token_;
    self->runtime_.loop().post([weak, decision, uri] {
      auto alive = weak.lock();
      if (!alive) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
        return;
      }
      GtkWebView& view = **alive;
      std::shared_ptr<WebView> keep = view.shared_from_this();
      LocationChangingEvent event(uri);
      view.dispatchEvent(event);
      const bool proceed = !event.cancelled() && keep.use_count() > 1;
      if (proceed) {
        ++view.generation_;
        view.location_ = uri;
        view.title_.clear();
        view.failed_ = false;
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      g_object_unref(decision);
    });
    return TRUE;
  }

  // What WebKit shows when a web address did not give its page, or empty. WebKit finishes the load
  // whatever the server's status says, showing the server's error page, and for an address it will
  // not reach (a port it keeps pages off) it shows an empty page and reports nothing.
  std::string missingPage() const {
    if (!isWebAddress(location_)) return {};
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view_);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= 200 && status <= 299) return {};
    if (status == 0) return "no page came from " + redactUrl(location_);
    return "HTTP " + std::to_string(status) + " from " + redactUrl(location_);
  }

  void fail(std::string text, std::string location) {
    failed_ = true;
    later([text = std::move(text), location = std::move(location)](GtkWebView& view) {
      WebViewErrorEvent failed(text, location);
      view.dispatchEvent(failed);
    });
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, GtkWebView* self) {
    if (event != WEBKIT_LOAD_FINISHED || self->failed_) return;
    if (std::string missing = self->missingPage(); !missing.empty()) {
      self->fail(std::move(missing), self->location_);
      return;
    }
    self->later([](GtkWebView& view) {
      const char* title = webkit_web_view_get_title(view.view_);
      const char* uri = webkit_web_view_get_uri(view.view_);
      view.title_ = title ? title : "";
      if (uri) view.location_ = uri;
      WebViewCompleteEvent complete(view.title_, view.location_);
      view.dispatchEvent(complete);
    });
  }

  // With the pointer over the page its window takes the keys: the back key still belongs to the app,
  // as it would with the page drawn inside the game's window.
  static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, GtkWebView* self) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    Stage& stage = self->runtime_.stage();
    InputEvent down;
    down.kind = InputEvent::Kind::KeyDown;
    down.keyCode = keys::ESCAPE;
    stage.queueInput(down);
    InputEvent up = down;
    up.kind = InputEvent::Kind::KeyUp;
    stage.queueInput(up);
    return TRUE;
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, GtkWebView* self) {
    // A load that was stopped or vetoed is not a failure of the page.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return TRUE;
    self->fail(error && error->message ? error->message : "the page could not be loaded",
               failingUri ? failingUri : self->location_);
    // No error page of WebKit's own: the owner shows its words instead.
    return TRUE;
  }

  Runtime& runtime_;
  HostWindow host_;
  GlibPump pump_;
  Placer placer_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::string location_;
  std::string title_;
  bool failed_ = false;
  std::uint64_t generation_ = 0;
  int placedX_ = -1, placedY_ = -1, placedWidth_ = -1, placedHeight_ = -1;
  // Posted work holds this weakly: a view destroyed first makes it a no-op.
  std::shared_ptr<GtkWebView*> token_;
};

}  // namespace

}  // namespace rt

extern "C" __attribute__((visibility("default"))) bool lumvar_make_windowed_web_view(rt::Runtime* runtime,
                                                                                   std::shared_ptr<rt::WebView>* out,
                                                                                   std::string* error) {
  try {
    if (!rt::startToolkit(*error)) return false;
    rt::HostWindow host;
    if (!rt::hostWindow(*runtime, host, *error)) return false;
    *out = std::make_shared<rt::GtkWebView>(*runtime, host);
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}
