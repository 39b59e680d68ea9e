/*
 * Brings the stored daily level files up to the server's listing behind a progress screen, then
 * lets the game go on. The constructor shows the screen and requests the listing, onListing starts
 * one loader for each file whose version differs, and onFrame polls the loaders until none is
 * running. A skip, a listing that fails, nothing to fetch and the last finished loader all lead to
 * end, which cleans up and calls the completion at most once. Destroying the updater earlier
 * cancels the work without calling it.
 */
#include "qvgamewrapper/dailylevels/DailyLevelUpdater.h"

#include <pugixml.hpp>

#include <exception>

#include "core/AppFiles.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/net/Http.h"
#include "rt/net/UriEncode.h"

namespace shell {

namespace {

constexpr const char* RT_TAG = "DailyLevelUpdater";

// Gives 0 for whatever is not a whole number from 0 to INT32_MAX. For "12kb" stoll reads two of
// four characters, so the result is 0; a missing attribute reads as empty text, on which stoll
// throws. The loader takes 0 as unknown and then measures progress by the server's total alone.
int sizeOf(const pugi::xml_attribute& attribute) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(attribute.value(), &used);
    if (used != std::string(attribute.value()).size() || value < 0 || value > INT32_MAX) return 0;
    return static_cast<int>(value);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

std::filesystem::path DailyLevelUpdater::storageDirectory() { return AppFiles::storageDirectory(); }

DailyLevelUpdater::DailyLevelUpdater(rt::Stage& stage, std::string hubName, std::function<void()> onComplete, LogFn log)
    : stage_(&stage), hubName_(std::move(hubName)), onComplete_(std::move(onComplete)) {
  log_ = std::move(log);
  listingAddress_ = DownloadedFiles::dataServerBase() + "daily_level/" + hubName_ + "/";
  // A run killed while it wrote a file left its temporary (as large as the file) behind for good.
  if (const std::size_t removed = DownloadedFiles::removeTemporaries(storageDirectory()))
    rt::logInfo(RT_TAG, "removed " + std::to_string(removed) + " unfinished download(s) of an earlier run");
  screen_ = rt::make<DailyLevelUpdaterUI>();
  screen_->fitTo(stage.stageWidth(), stage.stageHeight());
  rt::LifeGuard::Watch alive = lifeGuard_.watch();
  screen_->addEventListener(DailyLevelUpdaterUI::EVENT_SKIP, [this, alive](rt::Event&) {
    if (alive) end("skipped by the player");
  });
  stage.addChild(screen_);

  rt::HttpCallbacks callbacks;
  callbacks.onReply = [this, alive](const rt::HttpResponse& response) {
    if (!alive) return;
    // Let go before the listing is handled: onListing may end the run at once, and the reset in
    // cleanUp should then find no request to cancel.
    listingRequest_.release();
    onListing(response.text());
  };
  callbacks.onError = [this, alive](const rt::HttpError& error) {
    if (!alive) return;
    listingRequest_.release();
    end("the list of new levels could not be fetched", error.message);
  };
  callbacks.callerWarns = true;
  rt::Http& http = rt::Runtime::current().http();
  listingRequest_ = rt::ScopedRequest(http, http.get(listingAddress_, std::move(callbacks)));
}

DailyLevelUpdater::~DailyLevelUpdater() {
  // What the clean-up sets off finds this updater gone already.
  lifeGuard_.renew();
  cleanUp();
}

// Gives nullopt only for text that is not readable XML with a root element; a root without file
// entries gives an empty list, which ends the run quietly. Refused names stay in the list with
// their reason, so that onListing can report them.
std::optional<std::vector<DailyLevelUpdater::ListedFile>> DailyLevelUpdater::readListing(const std::string& text) {
  pugi::xml_document listing;
  const pugi::xml_parse_result parsed = listing.load_buffer(text.data(), text.size());
  if (!parsed || !listing.document_element()) return std::nullopt;
  std::vector<ListedFile> files;
  for (const pugi::xml_node& file : listing.document_element().children("file")) {
    ListedFile listed;
    listed.name = file.attribute("name").value();
    listed.md5 = file.attribute("md5").value();
    listed.size = sizeOf(file.attribute("size"));
    listed.signature = file.attribute("sig").value();
    if (!DownloadedFiles::isPlainName(listed.name) || DownloadedFiles::isReservedName(listed.name))
      listed.refusal = "The listed daily file '" + listed.name + "' was refused: " +
                       (DownloadedFiles::isPlainName(listed.name) ? "the app keeps that name for its own files."
                                                                  : "it is not a plain file name.");
    files.push_back(std::move(listed));
  }
  return files;
}

void DailyLevelUpdater::onListing(const std::string& text) {
  const auto listing = readListing(text);
  if (!listing) {
    end("the list of new levels could not be read");
    return;
  }
  const std::filesystem::path folder = storageDirectory();
  std::error_code ec;
  // With the error code a folder that cannot be made does not throw out of the reply's callback.
  std::filesystem::create_directories(folder, ec);
  // Without a key no downloaded code module can ever run: it is not fetched (megabytes at every start).
  const bool codeCanRun = DownloadedFiles::publicKey().has_value();
  std::string notFetched;
  for (const ListedFile& file : *listing) {
    if (!file.refusal.empty()) {
      rt::logWarning(RT_TAG, file.refusal);
      log_(file.refusal, 2);
      continue;
    }
    // The loader writes the marker last, so equal texts mean the file was stored whole in that
    // version: with marker "v7" and listed "v8" it is fetched again. A missing marker reads as
    // empty text.
    const auto marker = DownloadedFiles::readWhole(folder / (file.name + DownloadedFiles::MARKER_SUFFIX));
    if (marker.value_or("") == file.md5) continue;
    // Tested after the marker, so a code module that is already current is not reported as left
    // out.
    if (!codeCanRun && DownloadedFiles::isCodeModule(file.name)) {
      notFetched += (notFetched.empty() ? "" : ", ") + file.name;
      continue;
    }
    auto loader = std::make_unique<DailyLevelFileLoader>(file.name, file.md5, file.size, file.signature);
    loader->log = log_.fn;
    // The plain name may hold a blank, "#", "?" or "%": encoded, it stays one path segment.
    loader->startDownload(listingAddress_ + rt::encodeURIComponent(file.name), folder / file.name);
    downloads_.push_back(std::move(loader));
  }
  if (!notFetched.empty()) {
    const std::string line = "The new daily games were not fetched (no signing key is configured for downloaded "
                             "code): " + notFetched + ".";
    rt::logWarning(RT_TAG, line);
    log_(line, 2);
  }
  // onFrame returns early when there are no downloads, so a run with nothing to fetch has to end
  // here.
  if (downloads_.empty()) {
    end("");
    return;
  }
  frameListener_ = screen_->listen(rt::events::ENTER_FRAME, [this, alive = lifeGuard_.watch()](rt::Event&) {
    if (alive) onFrame();
  });
  onFrame();
}

void DailyLevelUpdater::onFrame() {
  if (ended_ || downloads_.empty()) return;
  double sum = 0;
  bool running = false;
  for (const auto& download : downloads_) {
    sum += download->progress();
    running = running || download->downloading();
  }
  screen_->setProgress(sum / static_cast<double>(downloads_.size()));
  if (!running) end("");
}

// The first call wins, so a skip and a finished download cannot both run the completion. An empty
// outcome is the ordinary finish and logs nothing; a detail turns the log line into a warning.
void DailyLevelUpdater::end(const std::string& outcome, const std::string& detail) {
  if (ended_) return;
  ended_ = true;
  if (!outcome.empty()) {
    const std::string line = "Daily levels: " + outcome + "; playing with the levels already here.";
    // A failed transfer (the detail) is told here with its address, once, in place of the HTTP
    // client's own warning.
    if (detail.empty())
      rt::logInfo(RT_TAG, line);
    else
      rt::logWarning(RT_TAG, line + " (" + detail + ")");
    log_(line);
  }
  cleanUp();
  // Moved to a local because the completion may destroy this updater; no member is touched after
  // the call.
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (!done) return;
  try {
    done();
  } catch (...) {
    // The hub goes on whatever its completion did.
  }
}

// Runs from end and again from the destructor, so its steps have to bear repeating. Cancelling
// drops only transfers still under way: files already completed stay stored with their markers.
void DailyLevelUpdater::cleanUp() {
  listingRequest_.reset();
  for (auto& download : downloads_) download->cancel();
  downloads_.clear();
  if (screen_) {
    frameListener_.reset();
    screen_->destroy();
  }
  stage_ = nullptr;
}

}  // namespace shell
