/*
 * Builds the advert servers' base addresses and the device query from the settings and the shell's
 * current state, and stores nothing between calls.
 */
#include "qvgamewrapper/adservices/AdServers.h"

#include "apis/QVGameDataAPI.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "rt/net/UriEncode.h"

namespace shell {

namespace {

// A missing setting and an empty one both give the fallback, which must not be empty itself
// because back() needs a character to read. The value "host" becomes "host/", and "host/" stays as
// it is, so a path can be appended directly.
std::string baseFromSetting(const char* key, const char* fallback) {
  std::string base = ALSettings::getSetting(key).value_or("");
  if (base.empty()) base = fallback;
  if (base.back() != '/') base += '/';
  return base;
}

}  // namespace

// The statistics client's server: one setting and one default for every call made to it.
std::string AdServers::dataServerBaseURL() { return QVGameDataAPI::baseURL(); }

std::string AdServers::partnerAdBaseURL() { return baseFromSetting("qab", DEFAULT_PARTNER_AD_BASE_URL); }

std::string AdServers::deviceQuery(const std::vector<std::pair<std::string, std::string>>& extra) {
  // Without an app context the platform is sent as "unknown".
  const std::string platform = QVGameWrapper::ctx ? QVGameWrapper::ctx->getPlatformName() : "unknown";
  rt::HttpFields fields{{"c", platform},
                        {"o", QVGameWrapper::ORIENTATION},
                        {"p", ALSettings::applicationId()},
                        {"d", ShellServices::current().xido->getXIDO()}};
  // The extra pairs are appended, not merged: a key that repeats c, o, p or d is in the list
  // twice.
  fields.insert(fields.end(), extra.begin(), extra.end());
  return rt::formEncode(fields);
}

}  // namespace shell
