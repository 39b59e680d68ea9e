#pragma once
// Static bridge to the native tools extension "com.skelva.wrappertools": the native log, the
// installed-package list, the Nabi store, the PocketChange screens, the device id and calls kept for
// completeness. The context is made on first use and kept; without it every call takes its
// fallback. Synchronous, loop thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridges/wrappertools/PackageInfo.h"

namespace shell {

class WrapperTools {
public:
  static constexpr const char* EXTENSION_ID = "com.skelva.wrappertools";
  static constexpr const char* CONTEXT_TYPE = "WrapperTools";
  static constexpr const char* UNIQUE_ID_FILE = ".uniqid";

  static void logDebug(const std::string& tag, const std::string& message);
  static void logError(const std::string& tag, const std::string& message);

  // Empty without the extension; an error of the call, or a reply that is no text, is thrown.
  static std::optional<std::vector<std::string>> getInstalledPackageIDs();
  static std::optional<std::vector<PackageInfo>> getInstalledPackages();
  static std::optional<std::vector<std::string>> getInstalledPackageLabels();
  // Rows of a "getInstalledPackages" reply: "\n" apart, rows under 10 characters skipped.
  static std::vector<PackageInfo> parseInstalledPackages(const std::string& reply);

  static void launchNabiStore(const std::string& appId);
  static void showPocketChangeRewards();
  static void showPocketChangeShop();
  static void initPocketChange(const std::string& appId);
  static void initPocketChangeInTestMode(const std::string& appId);
  static void makeToast(const std::string& text);
  static void initChartBoost(const std::string& appId, const std::string& appSignature);
  static void chartBoostShowInterstitial(const std::string& name = "");
  static void chartBoostShowMoreApps();
  static void initGameCircle();
  static void submitGameCircleScore(const std::string& scoreboardId, int score, const std::string& userData);
  static void showGameCircleScoreboard(const std::string& scoreboardId);
  static void setGameCircleAchievementProgress(const std::string& achievementId, double progress);
  static void showGameCircleAchievements();
  static void initMouseEvents();
  // -1 without the extension or when the call fails.
  static double getMouseX();
  static double getMouseY();
  // Empty without the extension; an error of the call is thrown.
  static std::string getLocaleCountry();

  // The hash of the native device id, or of the local unique id when there is none.
  static std::string getDeviceID();
  static std::string getAndroidID() { return getDeviceID(); }

  // CRC-32 and Adler-32 of the text's bytes, each as 8 upper-case hex digits: "352441C2-024D0127".
  static std::string hashText(const std::string& text);

  // A network interface as the local unique id looks at it.
  struct NetworkInterface {
    std::string name;
    std::string hardwareAddress;  // "aa:bb:cc:dd:ee:ff"; empty when it has none
    bool active = false;
    bool loopback = false;
    bool hasParent = false;
  };
  using InterfaceSource = std::function<std::optional<std::vector<NetworkInterface>>()>;
  using RandomSource = std::function<double()>;  // a number from 0 up to 2^32

  // The hardware address of the first active interface without a parent, skipping loopback and
  // all-zero addresses; else the ".uniqid" file's text when longer than 2 characters; else a new
  // random id of at least 128 characters, written to that file.
  static std::string localUniqueId();
  static std::optional<std::string> chooseHardwareAddress(const std::vector<NetworkInterface>& interfaces);
  // The machine's interfaces in the system's order; empty when they cannot be listed.
  static std::optional<std::vector<NetworkInterface>> systemNetworkInterfaces();

  // Seams for tests: where interfaces and random numbers come from, and the storage folder.
  static void setInterfaceSource(InterfaceSource source);
  static void setRandomSource(RandomSource source);
  static void setStorageDirectory(std::filesystem::path directory);

  static void reset();
};

}  // namespace shell
