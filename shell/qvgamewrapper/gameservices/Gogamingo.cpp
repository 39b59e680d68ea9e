/*
 * Passes score and session calls to the native extension and runs the claim-score web view. Native
 * calls go through call, which turns a missing context or a thrown exception into null, and the
 * callers turn an unexpected answer into false or an empty text. While a view is open, its address
 * changes reach onLocationChanging, which compares them with the site's two steering paths and
 * either closes the view or expires the session.
 */
#include "qvgamewrapper/gameservices/Gogamingo.h"

#include <exception>

#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/text/TextUtil.h"
#include "rt/web/WebViews.h"

namespace shell {

using rt::native::NativeValue;

namespace {

// Made by the first getInstance and deleted by reset, after which the next getInstance starts
// afresh.
Gogamingo* instance = nullptr;
// Kept across reset, since it does not belong to the instance.
Gogamingo::WebViewMaker webViewMaker;

struct Address {
  std::string scheme;
  std::string host;
  std::string path;
};

// scheme://[user@]host[:port]/path[?query][#fragment]; empty parts when it is not such an address.
Address splitAddress(const std::string& url) {
  Address out;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return out;
  out.scheme = rt::lowerCase(url.substr(0, schemeEnd));
  const std::size_t authorityStart = schemeEnd + 3;
  const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
  // With nothing after the host, authorityEnd is npos; the length is then still huge and substr
  // stops at the end of the text.
  std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
  // User information is cut off before the port, because it may itself hold a colon;
  // "user:pw@host:8080" becomes "host:8080" and then "host".
  if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (std::size_t colon = authority.find(':'); colon != std::string::npos) authority = authority.substr(0, colon);
  out.host = rt::lowerCase(authority);
  if (authorityEnd != std::string::npos && url[authorityEnd] == '/') {
    const std::size_t pathEnd = url.find_first_of("?#", authorityEnd);
    out.path = url.substr(authorityEnd, pathEnd - authorityEnd);
  }
  return out;
}

}  // namespace

Gogamingo& Gogamingo::getInstance() {
  if (!instance) instance = new Gogamingo();
  return *instance;
}

void Gogamingo::reset() {
  if (!instance) return;
  // The view goes first because its listener holds a pointer to the instance.
  instance->removeClaimScoreView();
  delete instance;
  instance = nullptr;
}

const ShellServices::Registration resetRegistered{"Gogamingo", ShellServices::ResetStage::Managers,
                                                  &Gogamingo::reset};

void Gogamingo::setWebViewMaker(WebViewMaker maker) { webViewMaker = std::move(maker); }

NativeValue Gogamingo::call(const std::string& name, NativeValue args) {
  auto native = context_.get();
  if (!native) return nullptr;
  try {
    return native->call(name, args);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void Gogamingo::checkin(int a, int b, double score) { call("checkin", NativeValue::array({a, b, score})); }

bool Gogamingo::createSession(const std::string& gameId, int a, int b) {
  NativeValue answer = call("createSession", NativeValue::array({gameId, a, b}));
  // Anything but a boolean true, including the null of a failed call, counts as no session.
  return answer.is_boolean() && answer.get<bool>();
}

void Gogamingo::expireSession() { call("expireSession", NativeValue::array()); }

std::string Gogamingo::claimScoreURL() {
  NativeValue answer = call("claimScoreUrl", NativeValue::array());
  return answer.is_string() ? answer.get<std::string>() : "";
}

bool Gogamingo::isSiteAddress(const std::string& url, const std::string& path) {
  auto configured = ALSettings::getSetting(HOST_SETTING);
  const std::string host = rt::lowerCase(configured && !configured->empty() ? *configured : DEFAULT_HOST);
  const Address address = splitAddress(url);
  // Query and fragment are already cut off, so "/go/returnToGame?x=1" matches, while
  // "/go/returnToGame/" does not. Scheme and host ignore case; the path does not.
  return (address.scheme == "https" || address.scheme == "http") && address.host == host && address.path == path;
}

void Gogamingo::openClaimScoreView(rt::Stage& stage) {
  // Only one view covers the stage: a second request replaces the first, which is closed for good.
  removeClaimScoreView();
  const std::string url = claimScoreURL();
  std::shared_ptr<rt::WebView> view;
  if (webViewMaker) {
    view = webViewMaker();
  } else if (rt::Runtime* runtime = rt::Runtime::currentOrNull()) {
    view = rt::makeWebView(*runtime);
  }
  if (!view) return;
  if (url.empty()) textDebug("Gogamingo gave no address for its claim-score page.");
  view->setViewport({0, 0, stage.stageWidth(), stage.stageHeight()});
  view->attach(stage);
  // Listening and storing the view both come before load, so that an address change during loading
  // is heard and can already close the view.
  listener_ = view->listen(rt::webevents::LOCATION_CHANGING, [this](rt::Event& event) {
    if (auto* changing = dynamic_cast<rt::LocationChangingEvent*>(&event)) onLocationChanging(changing->location);
  });
  view_ = view;
  view->load(url);
}

void Gogamingo::onLocationChanging(const std::string& location) {
  if (isSiteAddress(location, RETURN_PATH)) {
    removeClaimScoreView();
  } else if (isSiteAddress(location, SESSION_EXPIRED_PATH)) {
    // The view stays open here; only the native session is ended.
    expireSession();
  }
}

void Gogamingo::removeClaimScoreView() {
  if (!view_) return;
  // The local reference keeps the view alive through stop and detach. With view_ empty and the
  // listener gone beforehand, a nested call returns at once and events raised by stopping no
  // longer arrive here.
  std::shared_ptr<rt::WebView> view = std::move(view_);
  view_.reset();
  listener_.reset();
  view->stop();
  view->detach();
}

}  // namespace shell
