/*
 * Loads pages without showing them: it fetches an address, scans the HTML for its title and links,
 * and reports the outcome as an event. Links are followed by queued navigations, which listeners
 * may cancel. Replies and queued work carry the generation they were started under and are ignored
 * once a load, a stop or a followed link has raised it, while the life guard covers a view
 * destroyed in between.
 */
#include "rt/web/HeadlessWebView.h"

#include "rt/loop/Loop.h"
#include "rt/text/TextUtil.h"

namespace rt {

WebView::~WebView() = default;

HeadlessWebView::HeadlessWebView(Http& http, Loop& loop) : http_(http), loop_(loop) {}

HeadlessWebView::~HeadlessWebView() { cancelRequest(); }

void HeadlessWebView::load(const std::string& url) {
  // Raised before startLoad, which hands the new value to its callbacks.
  ++generation_;
  startLoad(url);
}

void HeadlessWebView::stop() {
  ++generation_;
  cancelRequest();
}

void HeadlessWebView::cancelRequest() {
  request_.reset();
}

void HeadlessWebView::startLoad(const std::string& url) {
  cancelRequest();
  location_ = url;
  title_.clear();
  links_.clear();
  const std::uint64_t generation = generation_;
  LifeGuard::Watch alive = lifeGuard_.watch();
  if (!isWebAddress(url)) {
    // Only web pages are fetched: a link to a file or another scheme must never read local data.
    loop_.post([this, alive, generation, url] {
      if (alive)
        failed(generation, "cannot load " + redactUrl(url) + ": only http and https addresses are loaded");
    });
    return;
  }
  HttpCallbacks callbacks;
  callbacks.onReply = [this, alive, generation](const HttpResponse& response) {
    if (alive) loaded(generation, response);
  };
  callbacks.onError = [this, alive, generation](const HttpError& error) {
    if (alive) failed(generation, error.message);
  };
  request_ = ScopedRequest(http_, http_.get(url, std::move(callbacks)));
}

void HeadlessWebView::loaded(std::uint64_t generation, const HttpResponse& response) {
  if (generation != generation_) return;
  request_.release();
  HtmlPage page = scanHtml(response.body, location_);
  title_ = std::move(page.title);
  links_ = std::move(page.links);
  // Dispatched last, when title_ and links_ are complete, because a listener may start another
  // load from here.
  WebViewCompleteEvent event(title_, location_);
  dispatchEvent(event);
}

void HeadlessWebView::failed(std::uint64_t generation, std::string text) {
  if (generation != generation_) return;
  request_.release();
  WebViewErrorEvent event(std::move(text), location_);
  dispatchEvent(event);
}

// True means only that the navigation is queued; a listener can still cancel it.
bool HeadlessWebView::followLink(std::size_t index) {
  if (index >= links_.size()) return false;
  queueNavigation(links_[index].href);
  return true;
}

bool HeadlessWebView::followLink(const std::string& href) {
  // Resolved against the current page, so a relative address can match the stored links.
  std::string wanted = resolveUrl(location_, href);
  auto it = std::find_if(links_.begin(), links_.end(), [&](const HtmlLink& link) { return link.href == wanted; });
  if (it == links_.end()) return false;
  queueNavigation(it->href);
  return true;
}

// Two links followed in one turn both carry, say, generation 5. If the first goes ahead it raises
// the count to 6, and the second is dropped.
void HeadlessWebView::queueNavigation(std::string url) {
  const std::uint64_t generation = generation_;
  loop_.post([this, alive = lifeGuard_.watch(), generation, url = std::move(url)] {
    if (!alive) return;
    HeadlessWebView& view = *this;
    if (generation != view.generation_) return;  // a load or stop came first
    // Held across the event: a listener may let go of the view (a page closing itself).
    std::shared_ptr<WebView> keep = view.weak_from_this().lock();
    LocationChangingEvent event(url);
    view.dispatchEvent(event);
    if (event.cancelled()) return;
    // keep is null for a view not held by a shared_ptr, and the check is then skipped.
    if (keep && keep.use_count() == 1) return;  // its owner dropped it: nothing is left to navigate
    if (generation != view.generation_) return;  // the listener loaded or stopped it itself
    ++view.generation_;
    view.startLoad(url);
  });
}

}  // namespace rt
