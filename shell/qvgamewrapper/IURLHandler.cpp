/*
 * Each handler compares the link's protocol with its own SCHEME and either deals with the link and
 * returns, or falls through to openOnPlatform. The handlers that count do so before that choice,
 * so a link is counted whichever branch it takes.
 */
#include "qvgamewrapper/IURLHandler.h"

#include "bridges/android/AndroidOS.h"
#include "bridges/wrappertools/WrapperTools.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "rt/links/LinkOpener.h"

namespace shell {

namespace {

void countLink(const SimpleURL& url) {
  ShellServices::current().gameData->logStat(IGameDataAPI::STAT_HANDLE_URL, url.rest());
}

// A link without a protocol matches no scheme; testing for it first keeps the dereference valid.
bool isScheme(const SimpleURL& url, const char* scheme) { return url.protocol() && *url.protocol() == scheme; }

// A link without a protocol goes out as it was written.
void openOnPlatform(const SimpleURL& url) { rt::openExternal(url.toString()); }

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
