#include "bridges/wrappertools/WrapperTools.h"

#include <cstdio>
#include <exception>
#include <fstream>

#include <zlib.h>

#include "core/AppFiles.h"
#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext context(WrapperTools::EXTENSION_ID, WrapperTools::CONTEXT_TYPE);
// The context whose status events are already written to the native log, per kind of listener.
std::weak_ptr<rt::native::ExtensionContext> chartBoostListened;
// Weak, so that remembering the context does not keep it alive.
std::weak_ptr<rt::native::ExtensionContext> gameCircleListened;

// A call whose failure is the fallback: true when it went through.
bool callQuietly(const char* name, NativeValue args = NativeValue::array()) {
  auto native = context.get();
  if (!native) return false;
  try {
    // The reply is discarded: true means that the call did not throw, whatever it answered.
    native->call(name, args);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> installedPackagesReply() {
  auto native = context.get();
  if (!native) return std::nullopt;
  NativeValue reply = native->call("getInstalledPackages", NativeValue::array());
  if (!reply.is_string()) throw rt::Error("the installed-package list is not text: " + reply.dump());
  return reply.get<std::string>();
}

double callNumber(const char* name) {
  auto native = context.get();
  if (!native) return -1;
  try {
    NativeValue reply = native->call(name, NativeValue::array());
    // Integers count as numbers too; a text such as "12" is not converted and gives -1.
    return reply.is_number() ? reply.get<double>() : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

bool sameContext(const std::weak_ptr<rt::native::ExtensionContext>& listened,
                 const std::shared_ptr<rt::native::ExtensionContext>& native) {
  // When neither side orders before the other, both share one control block and so one context. An
  // empty pointer, as at the start, does not match a live context. A weak pointer also holds on to
  // its control block, so a new context cannot be taken for an old one that reused the address.
  return !listened.owner_before(native) && !native.owner_before(listened) && !listened.expired();
}

}  // namespace

void WrapperTools::logDebug(const std::string& tag, const std::string& message) {
  callQuietly("logDebug", NativeValue::array({tag, message}));
}

void WrapperTools::logError(const std::string& tag, const std::string& message) {
  callQuietly("logError", NativeValue::array({tag, message}));
}

std::vector<PackageInfo> WrapperTools::parseInstalledPackages(const std::string& reply) {
  std::vector<PackageInfo> packages;
  for (const std::string& row : splitText(reply, '\n')) {
    // Characters, not bytes: a label may hold any text.
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte "é"
    // counts once.
    for (unsigned char c : row)
      if ((c & 0xC0) != 0x80) ++characters;
    // The tab counts too: "a.b\tGame" has 8 characters and is skipped, while "com.a.b\tXY" has 10
    // and is kept.
    if (characters < 10) continue;
    packages.push_back(PackageInfo::parseFromTabbedRow(row));
  }
  return packages;
}

std::optional<std::vector<PackageInfo>> WrapperTools::getInstalledPackages() {
  auto reply = installedPackagesReply();
  // No extension stays distinct from an empty reply, which gives an empty list.
  if (!reply) return std::nullopt;
  return parseInstalledPackages(*reply);
}

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageIDs() {
  auto packages = getInstalledPackages();
  if (!packages) return std::nullopt;
  std::vector<std::string> ids;
  for (const PackageInfo& info : *packages) ids.push_back(info.packageId);
  return ids;
}

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageLabels() {
  auto packages = getInstalledPackages();
  if (!packages) return std::nullopt;
  // Rows with no label or an empty one are left out, so positions here need not match those of
  // getInstalledPackageIDs.
  std::vector<std::string> labels;
  for (const PackageInfo& info : *packages)
    if (info.label && !info.label->empty()) labels.push_back(*info.label);
  return labels;
}

void WrapperTools::launchNabiStore(const std::string& appId) { callQuietly("launchNabiStore", NativeValue::array({appId})); }
void WrapperTools::showPocketChangeRewards() { callQuietly("showPocketChangeRewards"); }
void WrapperTools::showPocketChangeShop() { callQuietly("showPocketChangeShop"); }
void WrapperTools::initPocketChange(const std::string& appId) { callQuietly("initPocketChange", NativeValue::array({appId})); }
void WrapperTools::initPocketChangeInTestMode(const std::string& appId) {
  callQuietly("initPocketChangeInTestMode", NativeValue::array({appId}));
}
void WrapperTools::makeToast(const std::string& text) { callQuietly("makeToast", NativeValue::array({text})); }

void WrapperTools::initChartBoost(const std::string& appId, const std::string& appSignature) {
  auto native = context.get();
  if (!native) return;
  // Once per context: a second start must not write every event twice.
  if (!sameContext(chartBoostListened, native)) {
    chartBoostListened = native;
    native->addStatusListener([](const rt::native::StatusEvent& event) { logDebug("EVENT", event.code); });
  }
  // The guard above covers the listener alone; the native start is called every time.
  callQuietly("initChartBoost", NativeValue::array({appId, appSignature}));
}

void WrapperTools::chartBoostShowInterstitial(const std::string& name) {
  auto native = context.get();
  if (!native) return;
  logDebug("WrapperTools", "chartBoostShowInterstitial");
  // Without a name the argument list is empty, rather than holding one empty text.
  NativeValue args = name.empty() ? NativeValue::array() : NativeValue::array({name});
  if (!callQuietly("chartBoostShowInterstitial", args)) logDebug("WrapperTools", "chartBoostShowInterstitial Error");
}

void WrapperTools::chartBoostShowMoreApps() { callQuietly("chartBoostShowMoreApps"); }

void WrapperTools::initGameCircle() {
  auto native = context.get();
  if (!native) return;
  if (!sameContext(gameCircleListened, native)) {
    gameCircleListened = native;
    native->addStatusListener([](const rt::native::StatusEvent& event) {
      // Stays null for other codes, which are then not logged by this listener.
      const char* prefix = nullptr;
      if (event.code == "qvGameCircleInitError") prefix = "GameCircle Init Error Event: ";
      else if (event.code == "qvGameCircleReady") prefix = "GameCircle Ready Event: ";
      else if (event.code == "qvScoreSubmitError") prefix = "GameCircle Score Submit Error Event: ";
      else if (event.code == "qvScoreSubmit") prefix = "GameCircle Score Submit Event: ";
      // The level carries the detail: code "qvScoreSubmit" with level "42" is logged as
      // "GameCircle Score Submit Event: 42". Where initChartBoost has run on the same context, its
      // own listener logs the code as well.
      if (prefix) logDebug("WrapperToolsLib", prefix + event.level);
    });
  }
  callQuietly("initGameCircle");
}

void WrapperTools::submitGameCircleScore(const std::string& scoreboardId, int score, const std::string& userData) {
  callQuietly("submitGameCircleScore", NativeValue::array({scoreboardId, score, userData}));
}
void WrapperTools::showGameCircleScoreboard(const std::string& scoreboardId) {
  callQuietly("showGameCircleScoreboard", NativeValue::array({scoreboardId}));
}
void WrapperTools::setGameCircleAchievementProgress(const std::string& achievementId, double progress) {
  callQuietly("setGameCircleAchievementProgress", NativeValue::array({achievementId, progress}));
}
void WrapperTools::showGameCircleAchievements() { callQuietly("showGameCircleAchievements"); }
void WrapperTools::initMouseEvents() { callQuietly("initMouseEvents"); }
double WrapperTools::getMouseX() { return callNumber("getMouseX"); }
double WrapperTools::getMouseY() { return callNumber("getMouseY"); }

std::string WrapperTools::getLocaleCountry() {
  auto native = context.get();
  if (!native) return "";
  NativeValue reply = native->call("getLocaleCountry", NativeValue::array());
  if (!reply.is_string()) throw rt::Error("the locale is not text: " + reply.dump());
  return reply.get<std::string>();
}

std::string WrapperTools::hashText(const std::string& text) {
  const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
  // zlib takes lengths as uInt; feed long texts in pieces.
  uLong crc = crc32(0L, Z_NULL, 0);
  // With a null buffer zlib returns the starting values, 0 for CRC-32 and 1 for Adler-32, so the
  // empty text hashes to "00000000-00000001".
  uLong adler = adler32(0L, Z_NULL, 0);
  std::size_t left = text.size();
  while (left > 0) {
    // 2^30 bytes fit in a uInt. Both checksums carry on from piece to piece, so the result equals
    // that of a single pass.
    uInt piece = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    crc = crc32(crc, bytes, piece);
    adler = adler32(adler, bytes, piece);
    bytes += piece;
    left -= piece;
  }
  // Two groups of 8 digits, the hyphen and the closing zero make exactly 18.
  char out[18];
  // uLong may be 64 bits wide; the masks keep each half to 8 digits so that the text fits the
  // buffer.
  std::snprintf(out, sizeof out, "%08lX-%08lX", crc & 0xFFFFFFFFUL, adler & 0xFFFFFFFFUL);
  return out;
}

std::string WrapperTools::getDeviceID() {
  if (auto native = context.get()) {
    try {
      NativeValue reply = native->call("getAndroidID", NativeValue::array());
      // An empty or non-text reply falls through to the local id, just as a throw does. Otherwise
      // devices without an id would all share the hash of the empty text.
      if (reply.is_string() && !reply.get<std::string>().empty()) return hashText(reply.get<std::string>());
    } catch (const std::exception&) {
      // Falls back to the local id below.
    }
  }
  // Hashing brings a hardware address or a random id of 128 characters or more to the same
  // 17-character form as the native id.
  return hashText(localUniqueId());
}

}  // namespace shell

namespace shell {

namespace detail {
// Defined in LocalUniqueId.cpp, next to the file-private sources it clears.
void resetLocalUniqueIdSeams();
}  // namespace detail

void WrapperTools::reset() {
  context.reset();
  // With these forgotten, the next initChartBoost and initGameCircle add their listeners anew.
  chartBoostListened.reset();
  gameCircleListened.reset();
  detail::resetLocalUniqueIdSeams();
}

const ShellServices::Registration resetRegistered{"WrapperTools", ShellServices::ResetStage::Bridges,
                                                  &WrapperTools::reset};

}  // namespace shell
