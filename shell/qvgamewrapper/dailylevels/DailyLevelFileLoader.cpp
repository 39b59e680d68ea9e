#include "qvgamewrapper/dailylevels/DailyLevelFileLoader.h"

#include <exception>
#include <random>
#include <span>

#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "rt/bundle/BundleLoader.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"
#include "rt/value/Value.h"

namespace shell {

namespace {
constexpr const char* RT_TAG = "DailyLevelFileLoader";
}  // namespace

DailyLevelFileLoader::DailyLevelFileLoader(std::string name, std::string md5, int size, std::string signature)
    : name_(std::move(name)), md5_(std::move(md5)), size_(size), signature_(std::move(signature)) {}

DailyLevelFileLoader::~DailyLevelFileLoader() { cancel(); }

void DailyLevelFileLoader::startDownload(const std::string& address, const std::filesystem::path& file) {
  if (downloading_) return;
  std::random_device device;
  std::uniform_real_distribution<double> fraction(0, 1);
  // A fresh query each time, so no cache between here and the server answers with an old copy.
  remotePath_ = address + "?" + rt::numberToText(fraction(device));
  localFile_ = file;
  downloading_ = true;
  complete_ = false;
  rt::HttpCallbacks callbacks;
  callbacks.onProgress = [this](std::uint64_t loaded, std::int64_t total) { onProgress(loaded, total); };
  callbacks.onReply = [this](const rt::HttpResponse& response) {
    request_.release();
    onComplete(response.bytes());
  };
  callbacks.onError = [this](const rt::HttpError& error) {
    request_.release();
    fail(error.message);
  };
  callbacks.callerWarns = true;
  // A module of megabytes on a slow link outlasts any fixed total time: only a stall ends it.
  rt::Http& http = rt::Runtime::current().http();
  request_ = rt::ScopedRequest(http, http.download(remotePath_, std::move(callbacks)));
}

void DailyLevelFileLoader::onProgress(std::uint64_t loaded, std::int64_t total) {
  // The server's total is preferred, then the listed size. With no total, 500 bytes loaded of a
  // listed 2000 give 0.25; with neither known, the progress stays as it was.
  if (total > 0)
    progress_ = static_cast<double>(loaded) / static_cast<double>(total);
  else if (size_ > 0)
    progress_ = static_cast<double>(loaded) / size_;
  // A listed size smaller than the real file would push the fraction past 1.
  if (progress_ > 1) progress_ = 1;
}

void DailyLevelFileLoader::onComplete(const std::string& bytes) {
  // The listed md5 is the file's version text, not a hash of it: what runs is protected by the code
  // modules' signature instead. A bundle the app cannot read (a portal's page, a cut archive) would
  // replace a working copy, and a stored copy wins over the packaged one: it is refused here.
  if (DownloadedFiles::isBundle(name_)) {
    try {
      const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
      rt::readBundle(name_, std::span<const std::uint8_t>(data, bytes.size()), rt::Runtime::current().bundles().limits());
    } catch (const std::exception& e) {
      fail(std::string("it is no bundle the app can read: ") + e.what());
      return;
    }
  }
  if (DownloadedFiles::isCodeModule(name_)) {
    const auto key = DownloadedFiles::publicKey();
    if (!key) {
      fail("no signing key is configured for downloaded code");
      return;
    }
    if (signature_.empty() || !DownloadedFiles::verifySignature(bytes, signature_, *key)) {
      fail(signature_.empty() ? "it is not signed" : "its signature is not valid");
      return;
    }
    // The signature goes first: a copy that is not fully replaced never verifies, so it never runs.
    const std::string error = DownloadedFiles::writeAtomically(
        localFile_.string() + DownloadedFiles::SIGNATURE_SUFFIX, signature_);
    if (!error.empty()) {
      fail(error);
      return;
    }
  }
  if (std::string error = DownloadedFiles::writeAtomically(localFile_, bytes); !error.empty()) {
    fail(error);
    return;
  }
  const std::filesystem::path marker = localFile_.string() + DownloadedFiles::MARKER_SUFFIX;
  if (std::string error = DownloadedFiles::writeAtomically(marker, md5_); !error.empty()) {
    fail(error);
    return;
  }
  progress_ = 1;
  downloading_ = false;
  complete_ = true;
}

void DailyLevelFileLoader::fail(const std::string& why) {
  const std::string line = "The new daily file " + name_ + " was not taken (" + why + "); the current one stays.";
  rt::logWarning(RT_TAG, line);
  log(line, 2);
  release();
  // A failed file counts as finished, so it does not hold back the average the updater shows.
  progress_ = 1;
  downloading_ = false;
  complete_ = false;
}

void DailyLevelFileLoader::cancel() {
  release();
  downloading_ = false;
}

void DailyLevelFileLoader::release() {
  request_.reset();
}

}  // namespace shell
