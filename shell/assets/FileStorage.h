#pragma once
// Where a named file is read from: a copy in the app's private storage (placed there by downloads)
// wins over the file packaged with the app. Static, no state of its own; loop thread only.
// FileStorageService is the same lookup in the ShellServices slot the game host reaches.
#include <filesystem>
#include <string>

#include "assets/IFileStorage.h"

namespace shell {

class FileStorage {
public:
  static std::filesystem::path getStorageDirectory();
  // The path with its first "/" and then its first "\" replaced by "_" (a/b/c gives a_b/c).
  static std::string flatName(const std::string& path);
  // The stored copy's absolute path when one exists, else the path unchanged. A flat name that is not
  // a plain file name (a separator left, ".", "..", empty) is never looked up: names from outside must
  // not reach beyond the storage folder.
  static std::string getFilePath(const std::string& path);
};

class FileStorageService : public IFileStorage {
public:
  // Implements IFileStorage.
  std::string getFilePath(const std::string& path) override { return FileStorage::getFilePath(path); }
};

}  // namespace shell
