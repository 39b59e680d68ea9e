#pragma once
// A web view without a window: fetches pages over rt::Http, reads their title and links as data (no
// script runs, nothing but http and https is fetched), and lets tests and the debug console follow a
// link as if the user had clicked it. Held by std::shared_ptr like every web view; the Http and Loop
// (the Runtime's) must outlive it. Loop thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/LifeGuard.h"
#include "rt/net/Http.h"
#include "rt/web/HtmlPage.h"
#include "rt/web/WebView.h"

namespace rt {

class Loop;

class HeadlessWebView final : public WebView {
public:
  HeadlessWebView(Http& http, Loop& loop);
  ~HeadlessWebView() override;

  // The links of the page shown (empty while loading or after an error).
  const std::vector<HtmlLink>& links() const { return links_; }

  // The page navigates to one of its own links: on a later turn, location-changing is raised with the
  // link's address, and unless a listener cancels it that address is loaded. False when the page has no
  // such link (an index past the end; an href that, resolved against the page, matches none).
  bool followLink(std::size_t index);
  bool followLink(const std::string& href);

  // Implements WebView.
  void load(const std::string& url) override;
  void stop() override;
  const std::string& location() const override { return location_; }
  const std::string& title() const override { return title_; }

private:
  void startLoad(const std::string& url);
  void queueNavigation(std::string url);
  void loaded(std::uint64_t generation, const HttpResponse& response);
  void failed(std::uint64_t generation, std::string text);
  void cancelRequest();

  Http& http_;
  Loop& loop_;
  std::string location_;
  std::string title_;
  std::vector<HtmlLink> links_;
  ScopedRequest request_;
  // Bumped by every load and stop, so an outcome or a queued navigation of an older one is dropped.
  std::uint64_t generation_ = 0;
  // Posted work watches this: a view destroyed first makes it a no-op.
  LifeGuard lifeGuard_;
};

}  // namespace rt
