/*
 * Reads the setting afresh on each call and adds a slash only where missing, since callers append
 * "api/" directly.
 */
#include "apis/ServerAddress.h"

#include "qvgamewrapper/ALSettings.h"

namespace shell {

std::string serverBaseAddress(const char* settingKey, const char* fallback) {
  auto value = ALSettings::getSetting(settingKey);
  std::string base = value && !value->empty() ? *value : fallback;
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

}  // namespace shell
