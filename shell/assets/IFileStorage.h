#pragma once
// Where a packaged file's downloaded copy is, as the game host's getFilePath asks. Held by
// ShellServices; loop thread only. The null storage holds no copies, so every path stays as given.
#include <string>

namespace shell {

class IFileStorage {
public:
  virtual ~IFileStorage() = default;
  // The app-storage copy of the file when one exists, else the path unchanged.
  virtual std::string getFilePath(const std::string& path) = 0;
};

class NullFileStorage : public IFileStorage {
public:
  std::string getFilePath(const std::string& path) override { return path; }
};

}  // namespace shell
