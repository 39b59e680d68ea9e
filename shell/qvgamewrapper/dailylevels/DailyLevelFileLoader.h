#pragma once
// Downloads one listed file of the daily levels into the app's storage. Nothing is written until the
// whole file has arrived (and, for a code module, carries a valid signature); then the file replaces
// the stored copy in one rename, and only after it its version marker, the listed version text. Owned
// by the updater's run; loop thread only. Its request's outcomes arrive on later turns.
#include <cstdint>
#include <filesystem>
#include <string>

#include "qvgamewrapper/LogFunction.h"
#include "rt/net/Http.h"

namespace shell {

class DailyLevelFileLoader {
public:
  DailyLevelFileLoader(std::string name, std::string md5, int size, std::string signature = "");
  ~DailyLevelFileLoader();
  DailyLevelFileLoader(const DailyLevelFileLoader&) = delete;
  DailyLevelFileLoader& operator=(const DailyLevelFileLoader&) = delete;

  // Ignored while downloading. The file is the storage file of the name.
  void startDownload(const std::string& address, const std::filesystem::path& file);
  void cancel();

  bool downloading() const { return downloading_; }
  bool complete() const { return complete_; }
  double progress() const { return progress_; }
  const std::string& name() const { return name_; }
  const std::string& remotePath() const { return remotePath_; }

  LogFunction log;

private:
  void onProgress(std::uint64_t loaded, std::int64_t total);
  void onComplete(const std::string& bytes);
  void fail(const std::string& why);
  void release();

  std::string name_;
  std::string md5_;
  int size_ = 0;
  std::string signature_;
  std::string remotePath_;
  std::filesystem::path localFile_;
  rt::ScopedRequest request_;
  bool downloading_ = false;
  bool complete_ = false;
  double progress_ = 0;
};

}  // namespace shell
