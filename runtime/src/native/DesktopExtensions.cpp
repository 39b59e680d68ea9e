#include "rt/native/DesktopExtensions.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "rt/core/Error.h"
#include "rt/core/Files.h"
#include "rt/core/Log.h"
#include "rt/native/CallTableContext.h"

namespace rt::native {

namespace {

// (tag, message) as texts; anything else is a caller's mistake.
std::pair<std::string, std::string> tagAndMessage(const std::string& call, const NativeValue& args) {
  // Elements after the second are ignored; a shorter list or a non-text element throws, with the
  // received arguments in the message.
  if (!args.is_array() || args.size() < 2 || !args[0].is_string() || !args[1].is_string())
    throw Error("native call '" + call + "' takes (tag, message) as texts, got " + args.dump());
  return {args[0].get<std::string>(), args[1].get<std::string>()};
}

// A list of package names: a few hundred kilobytes at most.
constexpr std::uint64_t MAX_PACKAGE_LIST_BYTES = 4 << 20;

// Joins the non-blank lines with single newlines and leaves none at the end, dropping a carriage
// return before each line break. A file holding "a\r\n\r\nb\n" becomes "a\nb".
std::string readPackageList(const std::filesystem::path& file) {
  std::string why;
  auto bytes = readFileBytes(file, why, MAX_PACKAGE_LIST_BYTES);
  if (!bytes) throw Error("cannot read the installed-package list " + file.string() + ": " + why);
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string rows, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!rows.empty()) rows += '\n';
    rows += line;
  }
  return rows;
}

std::shared_ptr<ExtensionContext> makeToolsContext(const DesktopExtensionOptions& options,
                                                   const std::string& contextType) {
  auto context = std::make_shared<CallTableContext>(options.toolsExtensionId, contextType);
  const DesktopCallNames& names = options.calls;
  context->define(names.logDebug, [call = names.logDebug](const NativeValue& args) {
    auto [tag, message] = tagAndMessage(call, args);
    log(LogLevel::Debug, tag, message);
    return NativeValue();
  });
  context->define(names.logError, [call = names.logError](const NativeValue& args) {
    auto [tag, message] = tagAndMessage(call, args);
    log(LogLevel::Error, tag, message);
    return NativeValue();
  });
  // The file is read anew on each call, so edits show without a restart. No configured path gives
  // an empty text, while an unreadable file throws.
  context->define(names.installedPackages, [file = options.installedPackagesFile](const NativeValue&) {
    return NativeValue(file.empty() ? std::string() : readPackageList(file));
  });
  // Without a position source the two mouse calls stay undefined, and calling them throws as for
  // an unknown name.
  if (options.mousePosition) {
    context->define(names.mouseX, [position = options.mousePosition](const NativeValue&) {
      return NativeValue(position().first);
    });
    context->define(names.mouseY, [position = options.mousePosition](const NativeValue&) {
      return NativeValue(position().second);
    });
  }
  context->define(names.locale, [locale = options.locale](const NativeValue&) {
    return NativeValue(locale.empty() ? localeFromEnvironment() : locale);
  });
  return context;
}

}  // namespace

void registerDesktopExtensions(Registry& registry, DesktopExtensionOptions options) {
  auto shared = std::make_shared<const DesktopExtensionOptions>(std::move(options));
  registry.registerFactory(shared->toolsExtensionId, [shared](const std::string& contextType) {
    return makeToolsContext(*shared, contextType);
  });
}

// The first variable that is set and not empty decides, in the order listed. With LC_ALL empty,
// LC_MESSAGES unset and LANG as de_DE.UTF-8, the result is de_DE.
std::string localeFromEnvironment() {
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      value = v;
      break;
    }
  }
  // language[_territory][.codeset][@modifier]
  value = value.substr(0, value.find_first_of(".@"));
  // Compared after the codeset is cut off, so C.UTF-8 also counts as no locale.
  if (value == "C" || value == "POSIX") return "";
  return value;
}

}  // namespace rt::native
