/*
 * Builds the context for one app store and fills in its addresses and store links. Each store
 * factory goes through make, sets the fields peculiar to its store, then calls finishSetUp, which
 * derives the addresses from the platform and the settings and starts reading the links file. The
 * read ends in a callback that hands the text to takeDirectLinks, so the links are not there yet
 * when a factory returns. fromSetting picks the factory by name.
 */
#include "qvgamewrapper/AppContext.h"

#include <map>

#include <pugixml.hpp>

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"

namespace shell {

namespace {

// An empty setting counts as absent, so a blank value cannot wipe out a default address.
std::string settingOr(const char* key, const char* fallback) {
  auto value = ALSettings::getSetting(key);
  return value && !value->empty() ? *value : fallback;
}

}  // namespace

AppContext::AppContext() : urlHandler(std::make_shared<StandardURLHandler>()) {}

// The %3D is an encoded equals sign: with application id "y", the address "p?id=x" becomes
// "p?id=x&referrer=utm_source%3Dy". The leading ampersand extends a query that the address must
// already have.
std::string AppContext::referrerSuffix() { return "&referrer=utm_source%3D" + ALSettings::applicationId(); }

std::shared_ptr<AppContext> AppContext::make(int platform, std::shared_ptr<IURLHandler> handler,
                                             std::string defaultDirectLink) {
  // Has to be owned by a shared_ptr: loadDirectLinks takes weak_from_this, which would otherwise
  // be empty, and the loaded links would be dropped.
  auto context = std::make_shared<AppContext>();
  context->platform = platform;
  // A null handler keeps the StandardURLHandler that the constructor put in.
  if (handler) context->urlHandler = std::move(handler);
  context->defaultDirectLink = std::move(defaultDirectLink);
  return context;
}

void AppContext::finishSetUp() {
  moreGamesBaseURL = settingOr("mgb", DEFAULT_MORE_GAMES_BASE_URL);
  // Joined without a separator, so a base from setting afb has to end in a slash: "b/" gives
  // "b/selector/ads/?d=" plus the platform name.
  inGameAdURL = settingOr("afb", DEFAULT_ADVERT_FEED_BASE_URL) + std::string("selector/ads/?d=") + getPlatformName();
  localAdURL = "ads/adverts-" + getPlatformName() + ".xml";
  // takeDirectLinks appends, so entries from an earlier set-up would otherwise stay in the list.
  directLinks.clear();
  loadDirectLinks();
}

void AppContext::loadDirectLinks() {
  if (!rt::Runtime::currentOrNull()) {
    rt::logWarning("AppContext", "no runtime to read the store links with");
    return;
  }
  // Held weakly, so a pending read neither keeps the context alive nor touches it once it is gone.
  std::weak_ptr<AppContext> weak = weak_from_this();
  AppFiles::readTextAsync(AppFiles::resolve(DIRECT_LINKS_FILE), [weak](const AppFiles::ReadResult& read) {
    auto self = weak.lock();
    if (!self) return;
    if (!read.text) {
      rt::logWarning("AppContext", std::string("cannot read ") + DIRECT_LINKS_FILE + ": " + read.error);
      textDebug("Error loading direct link XML.");
      return;
    }
    textDebug("links loaded");
    if (!self->takeDirectLinks(*read.text)) textDebug("Could not parse direct link xml data.");
  });
}

// Collects the links in a local list and appends them at the end; text that fails to parse leaves
// directLinks as it was. A file without a section for this platform still returns true and adds
// nothing, because pugixml answers a missing child with an empty node.
bool AppContext::takeDirectLinks(const std::string& xmlText) {
  std::string_view text = xmlText;
  // A leading UTF-8 byte order mark takes three bytes and is cut off before the parse.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8) ||
      !document.document_element())
    return false;
  const std::string platformName = getPlatformName();
  std::vector<AppPurchasePageLinks> links;
  for (pugi::xml_node link : document.document_element().child(platformName.c_str()).children("link")) {
    // A missing attribute reads as empty text, so such a link is still added.
    std::string url = link.attribute("uri").value();
    if (useReferrerInDirectLinks_) url += referrerSuffix();
    links.emplace_back(link.attribute("name").value(), std::move(url));
  }
  directLinks.insert(directLinks.end(), links.begin(), links.end());
  return true;
}

std::shared_ptr<AppContext> AppContext::desktopContext() {
  auto context = make(PlatformType::DESKTOP, nullptr, AMAZON_LINK_PREFIX);
  context->testing = true;
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::nookContext() {
  auto context = make(PlatformType::NOOK, std::make_shared<NookURLHandler>(), NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::amazonContext() {
  auto context = make(PlatformType::AMAZON, nullptr, AMAZON_LINK_PREFIX);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::appWorldContext() {
  auto context = make(PlatformType::APPWORLD, nullptr, NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::nabiContext() {
  auto context = make(PlatformType::NABI, std::make_shared<NabiURLHandler>(), NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::googlePlayContext() {
  auto context = make(PlatformType::GOOGLEPLAY, nullptr, GOOGLE_PLAY_LINK_PREFIX);
  // Set ahead of finishSetUp, since takeDirectLinks looks at the flag for each link it parses.
  context->useReferrerInDirectLinks_ = true;
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::tstoreContext() {
  auto context = make(PlatformType::TSTORE, nullptr, NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::arkContext() {
  auto context = make(PlatformType::ARK, nullptr, NO_DIRECT_LINK);
  context->useMoreGames = false;
  context->finishSetUp();
  return context;
}

// Shares the ark platform but keeps the web more-games page.
std::shared_ptr<AppContext> AppContext::mobirooContext() {
  // The links section and the advert addresses follow the platform name, so this context reads the
  // same ones as arkContext.
  auto context = make(PlatformType::ARK, nullptr, NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::meepContext() {
  auto context = make(PlatformType::MEEP, nullptr, MEEP_LINK_PREFIX);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::mobil8Context() {
  auto context = make(PlatformType::MOBILE8, nullptr, NO_DIRECT_LINK);
  context->useMoreGames = false;
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::operaContext() {
  auto context = make(PlatformType::OPERA, nullptr, OPERA_LINK_PREFIX);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::synapsyContext() {
  auto context = make(PlatformType::SYNAPSY, nullptr, SYNAPSY_LINK_PREFIX);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::samsungContext() {
  auto context = make(PlatformType::SAMSUNG, nullptr, SAMSUNG_LINK_PREFIX);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::snappCloudContext() {
  auto context = make(PlatformType::SNAPPCLOUD, std::make_shared<SnappCloudURLHandler>(), NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::iOSContext() {
  auto context = make(PlatformType::IOS, std::make_shared<iOSURLHandler>(), NO_DIRECT_LINK);
  context->finishSetUp();
  return context;
}

std::shared_ptr<AppContext> AppContext::fromSetting(const std::optional<std::string>& ctx) {
  using Factory = std::shared_ptr<AppContext> (*)();
  // Names match exactly, case included. Some share a factory, as nook and nookhub do.
  static const std::map<std::string, Factory> FACTORIES{
      {"desktop", &desktopContext},       {"nook", &nookContext},       {"nookhub", &nookContext},
      {"amazon", &amazonContext},         {"appworld", &appWorldContext}, {"nabi", &nabiContext},
      {"googleplay", &googlePlayContext}, {"appebee", &googlePlayContext}, {"tstore", &tstoreContext},
      {"ark", &arkContext},               {"mobiroo", &mobirooContext}, {"meep", &meepContext},
      {"mobil8", &mobil8Context},         {"opera", &operaContext},     {"synapsy", &synapsyContext},
      {"samsung", &samsungContext},       {"snappcloud", &snappCloudContext}, {"ios", &iOSContext},
  };
  if (ctx) {
    auto it = FACTORIES.find(*ctx);
    if (it != FACTORIES.end()) return it->second();
  }
  // A misspelt name ends here too, and so gets a context with testing switched on.
  return desktopContext();
}

}  // namespace shell
