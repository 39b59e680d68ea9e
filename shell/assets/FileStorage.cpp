/*
 * Turns a requested path into one flat file name, looks for that name in the storage directory,
 * and returns either the stored file's path or the request untouched.
 */
#include "assets/FileStorage.h"

#include <system_error>

#include "core/AppFiles.h"

namespace shell {

namespace {

bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path FileStorage::getStorageDirectory() { return AppFiles::storageDirectory(); }

std::string FileStorage::flatName(const std::string& path) {
  std::string flat = path;
  if (auto slash = flat.find('/'); slash != std::string::npos) flat[slash] = '_';
  if (auto backslash = flat.find('\\'); backslash != std::string::npos) flat[backslash] = '_';
  return flat;
}

std::string FileStorage::getFilePath(const std::string& path) {
  const std::string flat = flatName(path);
  // For example, a/../b flattens to a_../b, which still holds a separator, so it is returned as
  // given without touching the disk.
  if (!plainName(flat)) return path;
  const std::filesystem::path stored = getStorageDirectory() / flat;
  // With the error code, a failed check counts as no stored copy instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(stored, ec)) return stored.string();
  return path;
}

}  // namespace shell
