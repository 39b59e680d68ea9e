#pragma once
// The native extensions a Linux desktop can answer: the tools bridge's log, the installed-package
// list (from a file), the mouse position (from a function) and the locale. Registered once by the
// shell's start-up into the Runtime's registry; the calls run on the loop thread.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "rt/native/Registry.h"

namespace rt::native {

// Names of the native calls the desktop context answers; the bridges decide them.
struct DesktopCallNames {
  std::string logDebug = "logDebug";              // (tag, message): a debug log line
  std::string logError = "logError";              // (tag, message): an error log line
  std::string installedPackages = "getInstalledPackages";  // (): text, one row per package, "\n" apart
  std::string mouseX = "getMouseX";               // (): number
  std::string mouseY = "getMouseY";               // (): number
  std::string locale = "getLocaleCountry";        // (): text such as "en_US"; empty when unknown
};

struct DesktopExtensionOptions {
  std::string toolsExtensionId = "com.skelva.wrappertools";
  DesktopCallNames calls;
  // A text file, one package id per line (a tab and a label may follow). Empty: no packages.
  // Read at every call; an unreadable file makes the call fail.
  std::filesystem::path installedPackagesFile;
  // Unset: the mouse calls are not offered (they fail like any unknown call).
  std::function<std::pair<double, double>()> mousePosition;
  // Empty: localeFromEnvironment() at every call.
  std::string locale;
};

// Registers the tools extension; any context type gets the same calls.
void registerDesktopExtensions(Registry& registry, DesktopExtensionOptions options = {});

// The locale of the messages category as language and territory ("en_US" from "en_US.UTF-8"),
// from the first set of LC_ALL, LC_MESSAGES and LANG; empty for "C", "POSIX" or none.
std::string localeFromEnvironment();

}  // namespace rt::native
