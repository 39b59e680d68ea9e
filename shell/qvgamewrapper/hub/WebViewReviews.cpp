/*
 * Lays a web view over the rectangle and a text field for the failure notice over its lower half.
 * The constructor hooks up the three page events and only then starts loading. The page joins the
 * stage when it reports completion, unless the view is hidden at that moment; in that case the
 * next show attaches it. The loaded and hidden flags carry that agreement between the event
 * handlers and hide and show.
 */
#include "qvgamewrapper/hub/WebViewReviews.h"

#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/SimpleURL.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/web/WebViews.h"
#include "ui/NoticeText.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "WebViewReviews";

WebViewReviews::WebViewMaker& maker() {
  static WebViewReviews::WebViewMaker current;
  return current;
}

std::shared_ptr<rt::WebView> makeView() {
  if (maker()) return maker()();
  return rt::makeWebView(rt::Runtime::current());
}

}  // namespace

// Affects only views constructed afterwards; an empty function brings back the runtime's own web
// view.
void WebViewReviews::setWebViewMaker(WebViewMaker next) { maker() = std::move(next); }

WebViewReviews::WebViewReviews(rt::Stage& stage, const rt::Rect& rect, std::shared_ptr<IURLHandler> urlHandler,
                               std::string address)
    : stage_(stage), rect_(rect), urlHandler_(std::move(urlHandler)), address_(std::move(address)) {
  webView_ = makeView();
  webView_->setViewport(rect_);

  status_ = rt::make<rt::TextField>();
  status_->setName("webViewStatus");
  status_->setFormat(noticeFormat());
  status_->setSelectable(false);
  status_->setMouseEnabled(false);
  // For a rectangle at y 100 with height 200, the notice starts at y 200 and is 100 high. It has
  // no text until an error arrives.
  status_->setFieldSize(rect_.width, rect_.height / 2);
  status_->setPosition(rect_.x, rect_.y + rect_.height / 2);
  stage_.addChild(status_);

  // The listeners come before load so that an event raised during the load call is not missed.
  completeListener_ = webView_->listen(rt::webevents::COMPLETE, [this](rt::Event& e) { onComplete(e); });
  errorListener_ = webView_->listen(rt::webevents::ERROR, [this](rt::Event& e) { onError(e); });
  locationListener_ =
      webView_->listen(rt::webevents::LOCATION_CHANGING, [this](rt::Event& e) { onLocationChanging(e); });
  webView_->load(address_);
}

WebViewReviews::~WebViewReviews() {
  // Stopping may still tell of the page: nothing here hears it any more.
  completeListener_.reset();
  errorListener_.reset();
  locationListener_.reset();
  webView_->stop();
  webView_->detach();
  status_->removeFromParent();
}

void WebViewReviews::onComplete(rt::Event&) {
  // Dropping the listener makes this a one-time step: a later completion cannot attach the view
  // again.
  completeListener_.reset();
  if (!hidden_) webView_->attach(stage_);
  loaded_ = true;
}

void WebViewReviews::onError(rt::Event& event) {
  if (auto* failed = dynamic_cast<rt::WebViewErrorEvent*>(&event))
    rt::logWarning(LOG_TAG, "the news feed could not be loaded: " + failed->text);
  status_->setText(CONNECTION_ERROR_TEXT);
}

// The comparison is exact, so the feed address with "#top" added counts as another page. The
// navigation is cancelled even when there is no URL handler to pass it to.
void WebViewReviews::onLocationChanging(rt::Event& event) {
  auto* changing = dynamic_cast<rt::LocationChangingEvent*>(&event);
  if (!changing || changing->location == address_) return;
  changing->cancel();
  if (urlHandler_) urlHandler_->handleURL(SimpleURL::parseString(changing->location));
}

void WebViewReviews::hide() {
  hidden_ = true;
  webView_->detach();
  status_->setVisible(false);
}

void WebViewReviews::show() {
  hidden_ = false;
  status_->setVisible(true);
  // Before the page has loaded only the notice comes back; onComplete then does the attaching, as
  // hidden_ is false again.
  if (loaded_) webView_->attach(stage_);
}

}  // namespace shell
