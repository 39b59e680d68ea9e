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
// The file is written and read twice per input: in memory (tmpfs) where the system has one, so the
// disk's journal does not set the pace. Removed when the run ends.
class Folder {
public:
  Folder() {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
      base = std::filesystem::temp_directory_path();
    path_ = base / ("lumvar-uniqid-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

const std::filesystem::path& folder() {
  static const Folder made;
  return made.path();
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
