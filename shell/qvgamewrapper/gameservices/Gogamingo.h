#pragma once
// The bridge to the native Gogamingo extension: score check-ins, the session, and the claim-score web
// page over the whole stage, closed when the page reaches the site's return address. One per process
// (getInstance); it holds one native context, made on first use, and at most one claim-score view (a
// second one replaces the first). Loop thread only; never re-enters the loop.
#include <functional>
#include <memory>
#include <string>

#include "core/NativeExtensions.h"
#include "rt/events/EventDispatcher.h"
#include "rt/web/WebView.h"

namespace rt {
class Stage;
}

namespace shell {

class Gogamingo {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.gogamingo";
  static constexpr const char* CONTEXT_TYPE = "GogamingoExtension";
  // The Gogamingo site's host, whose two paths below steer the claim-score view.
  static constexpr const char* HOST_SETTING = "ggh";
  static constexpr const char* DEFAULT_HOST = "www.gogamingo.example";
  static constexpr const char* RETURN_PATH = "/go/returnToGame";
  static constexpr const char* SESSION_EXPIRED_PATH = "/go/sessionExpired";

  using WebViewMaker = std::function<std::shared_ptr<rt::WebView>()>;

  static Gogamingo& getInstance();
  // Closes any view and forgets the native context (tests).
  static void reset();
  // Where claim-score views come from; unset: the current runtime's kind (windowed or headless).
  static void setWebViewMaker(WebViewMaker maker);

  // Each answers nothing when the extension is missing or the call fails.
  void checkin(int a, int b, double score);
  bool createSession(const std::string& gameId, int a = 5000, int b = 10000);
  void expireSession();
  std::string claimScoreURL();

  void openClaimScoreView(rt::Stage& stage);
  void removeClaimScoreView();
  const std::shared_ptr<rt::WebView>& claimScoreView() const { return view_; }

  // True when the address is on the configured Gogamingo host with exactly that path.
  static bool isSiteAddress(const std::string& url, const std::string& path);

private:
  Gogamingo() = default;
  rt::native::NativeValue call(const std::string& name, rt::native::NativeValue args);
  void onLocationChanging(const std::string& location);

  NativeBridgeContext context_{EXTENSION_ID, CONTEXT_TYPE,
                              "Gogamingo is not available on this device; scores are not checked in"};
  std::shared_ptr<rt::WebView> view_;
  rt::ScopedListener listener_;
};

}  // namespace shell
