// The installed-package list: the desktop's file as the native call reads it, and the reply as the
// tools bridge splits it into packages. Every row kept has an id and at least ten characters.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bridges/wrappertools/WrapperTools.h"
#include "rt/native/DesktopExtensions.h"
#include "rt/native/Registry.h"

namespace {
const std::filesystem::path& listFile() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("lumvar-packages-fuzz-" + std::to_string(getpid()) + ".txt");
  return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const shell::PackageInfo& info : shell::WrapperTools::parseInstalledPackages(text)) {
    if (info.packageId.find('\n') != std::string::npos) std::abort();
  }

  {
    std::ofstream out(listFile(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  rt::native::Registry registry;
  rt::native::DesktopExtensionOptions options;
  options.installedPackagesFile = listFile();
  rt::native::registerDesktopExtensions(registry, options);
  auto context = registry.create(options.toolsExtensionId, "WrapperTools");
  const rt::native::NativeValue reply = context->call("getInstalledPackages", rt::native::NativeValue::array());
  if (!reply.is_string()) std::abort();
  shell::WrapperTools::parseInstalledPackages(reply.get<std::string>());
  std::error_code ignored;
  std::filesystem::remove(listFile(), ignored);
  return 0;
}
