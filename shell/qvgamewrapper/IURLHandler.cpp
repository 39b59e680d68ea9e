#include "qvgamewrapper/IURLHandler.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "bridges/android/AndroidOS.h"
#include "bridges/wrappertools/WrapperTools.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "rt/core/Log.h"
#include "rt/links/LinkOpener.h"

namespace shell {

namespace {

constexpr const char* RT_TAG = "links";

// The links handed here come from outside content (advert feeds, the partner and house ads, pages and
// news feeds), and the desktop's opener opens whatever it knows: a local file, a data: document, a
// script. Only web addresses and the stores' own link schemes leave the app.
constexpr std::string_view OPENABLE_SCHEMES[] = {
    "http", "https", "market", "amzn", "samsungapps", "meepstore",
    NookURLHandler::SCHEME, NabiURLHandler::SCHEME, SnappCloudURLHandler::SCHEME};

// The scheme as the opener reads it: before the first ":", a letter followed by letters, digits, "+",
// "-" or "." (so "file:/etc/passwd" has one though it holds no "://"); lower case; empty when none.
std::string schemeOf(const std::string& link) {
  const std::size_t colon = link.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(link[0]))) return {};
  std::string scheme = link.substr(0, colon);
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

void countLink(const SimpleURL& url) {
  ShellServices::current().gameData->logStat(IGameDataAPI::STAT_HANDLE_URL, url.rest());
}

// A link without a protocol matches no scheme; testing for it first keeps the dereference valid.
bool isScheme(const SimpleURL& url, const char* scheme) { return url.protocol() && *url.protocol() == scheme; }

void openOnPlatform(const SimpleURL& url) {
  std::string link = url.toString();
  const std::string scheme = schemeOf(link);
  if (scheme.empty()) {
    // The opener would take a link without a scheme for a local path: it goes out as a web address.
    if (!link.empty()) link = "http://" + link;
  } else if (std::find(std::begin(OPENABLE_SCHEMES), std::end(OPENABLE_SCHEMES), scheme) == std::end(OPENABLE_SCHEMES)) {
    rt::logWarning(RT_TAG, "refused to open a " + scheme + ": link; only web and store links are opened");
    return;
  }
  rt::openExternal(link);
}

}  // namespace

void StandardURLHandler::handleURL(const SimpleURL& url) {
  countLink(url);
  openOnPlatform(url);
}

void NookURLHandler::handleURL(const SimpleURL& url) {
  countLink(url);
  if (isScheme(url, SCHEME)) {
    ShellServices::current().device->showShopProductDetails(url.rest());
    return;
  }
  openOnPlatform(url);
}

void NabiURLHandler::handleURL(const SimpleURL& url) {
  countLink(url);
  if (isScheme(url, SCHEME)) {
    textDebug("opening package:" + url.rest());
    WrapperTools::launchNabiStore(url.rest());
    return;
  }
  openOnPlatform(url);
}

void SnappCloudURLHandler::handleURL(const SimpleURL& url) {
  if (isScheme(url, SCHEME)) {
    // The whole link goes out here, scheme included, whereas the Nook and Nabi branches pass on
    // only rest().
    const std::string link = url.toString();
    AndroidOS::launchViewIntent(link);
    textDebug(link);
    return;
  }
  openOnPlatform(url);
}

void iOSURLHandler::handleURL(const SimpleURL& url) {
  if (isScheme(url, SCHEME)) return;
  openOnPlatform(url);
}

}  // namespace shell
