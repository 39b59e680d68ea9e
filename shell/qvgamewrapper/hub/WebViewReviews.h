#pragma once
// The launcher's news-feed view: an embedded web page over a slot's rectangle that loads one feed
// address, keeps itself on that address (any other navigation goes to the store's URL handler) and
// says so over its rectangle when the feed cannot be loaded. Made once per run by the hub controller,
// which only hides and shows it afterwards; loop thread only.
#include <functional>
#include <memory>
#include <string>

#include "rt/display/Geometry.h"
#include "rt/display/TextField.h"
#include "rt/events/EventDispatcher.h"
#include "rt/web/WebView.h"

namespace rt {
class Stage;
}

namespace shell {

class IURLHandler;

class WebViewReviews {
public:
  static constexpr const char* CONNECTION_ERROR_TEXT = "Please check your internet connection.";

  // The web views this class makes: the run's own (windowed with a window, else headless) unless
  // replaced.
  using WebViewMaker = std::function<std::shared_ptr<rt::WebView>()>;
  static void setWebViewMaker(WebViewMaker maker);

  WebViewReviews(rt::Stage& stage, const rt::Rect& rect, std::shared_ptr<IURLHandler> urlHandler,
                 std::string address);
  ~WebViewReviews();
  WebViewReviews(const WebViewReviews&) = delete;
  WebViewReviews& operator=(const WebViewReviews&) = delete;

  void hide();
  void show();

  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  const std::string& address() const { return address_; }
  const rt::Rect& rect() const { return rect_; }
  const std::shared_ptr<rt::WebView>& webView() const { return webView_; }
  const std::shared_ptr<rt::TextField>& statusText() const { return status_; }

private:
  void onComplete(rt::Event& event);
  void onError(rt::Event& event);
  void onLocationChanging(rt::Event& event);

  rt::Stage& stage_;
  rt::Rect rect_;
  std::shared_ptr<IURLHandler> urlHandler_;
  std::shared_ptr<rt::WebView> webView_;
  std::string address_;
  std::shared_ptr<rt::TextField> status_;
  bool loaded_ = false;
  bool hidden_ = false;
  rt::ScopedListener completeListener_;
  rt::ScopedListener errorListener_;
  rt::ScopedListener locationListener_;
};

}  // namespace shell
