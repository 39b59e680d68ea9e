#include "core/AppFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "core/ShellServices.h"
#include "rt/core/Domain.h"
#include "rt/core/Error.h"
#include "rt/core/Files.h"
#include "rt/core/Runtime.h"

namespace shell {

namespace {
std::filesystem::path appDirectoryOverride;
}  // namespace

std::filesystem::path AppFiles::programDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

std::filesystem::path AppFiles::appDirectory() {
  if (!appDirectoryOverride.empty()) return appDirectoryOverride;
  // When the program's folder cannot be told this is the relative path "data", which is then
  // looked up from the working directory.
  return programDirectory() / "data";
}

void AppFiles::setAppDirectory(std::filesystem::path directory) { appDirectoryOverride = std::move(directory); }

// An absolute argument replaces the app directory instead of being joined to it.
std::filesystem::path AppFiles::resolve(const std::string& relativePath) { return appDirectory() / relativePath; }

std::filesystem::path AppFiles::storageDirectory() {
  if (rt::Runtime* runtime = rt::Runtime::currentOrNull()) return runtime->dataDirectory();
  return {};
}

AppFiles::ReadResult AppFiles::readText(const std::filesystem::path& path) {
  ReadResult result;
  if (auto bytes = rt::readFileBytes(path, result.error, MAX_TEXT_BYTES)) result.text = std::string(bytes->begin(), bytes->end());
  return result;
}

void AppFiles::readTextAsync(const std::filesystem::path& path, std::function<void(const ReadResult&)> done) {
  // The read blocks the caller; only the delivery waits for the loop. The shared result spares the
  // posted task a copy of the text.
  auto result = std::make_shared<ReadResult>(readText(path));
  rt::Runtime::current().loop().post([result, done = std::move(done)] { done(*result); });
}

void AppFiles::reset() { appDirectoryOverride.clear(); }

const ShellServices::Registration resetRegistered{"AppFiles", ShellServices::ResetStage::Settings, &AppFiles::reset};

}  // namespace shell
