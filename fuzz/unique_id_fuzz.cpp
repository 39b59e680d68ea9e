// The stored unique id: whatever the ".uniqid" file holds, the device id is made from it (or from a
// new id when it is too short) as two 8-digit hex hashes, never a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bridges/wrappertools/WrapperTools.h"

namespace {
const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    auto made = std::filesystem::temp_directory_path() / ("lumvar-uniqid-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(folder() / shell::WrapperTools::UNIQUE_ID_FILE, std::ios::binary | std::ios::trunc);
    out << text;
  }
  shell::WrapperTools::reset();
  shell::WrapperTools::setStorageDirectory(folder());
  // No hardware address: the id comes from the file.
  shell::WrapperTools::setInterfaceSource([] { return std::vector<shell::WrapperTools::NetworkInterface>{}; });
  shell::WrapperTools::setRandomSource([] { return 12345.0; });
  const std::string id = shell::WrapperTools::localUniqueId();
  if (text.size() > 2 && id != text) std::abort();
  if (text.size() <= 2 && id.size() < 128) std::abort();
  const std::string device = shell::WrapperTools::getDeviceID();
  if (device.size() != 17 || device[8] != '-') std::abort();
  shell::WrapperTools::reset();
  return 0;
}
