#pragma once
// One update run of the hub's daily levels: shows the progress screen, fetches the listing for the
// hub's name from the data server, downloads every listed file whose stored version marker differs
// (all at once), updates the bar every frame, and calls the completion exactly once when everything
// has ended, the listing failed or the player skipped. Listed names that are not plain file names are
// refused. Owned by the hub controller; loop thread only; the completion never runs inside the
// constructor, and the run may be dropped once it has completed.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvgamewrapper/LogFunction.h"
#include "qvgamewrapper/dailylevels/DailyLevelFileLoader.h"
#include "qvgamewrapper/dailylevels/DailyLevelUpdaterUI.h"
#include "rt/events/EventDispatcher.h"
#include "rt/core/LifeGuard.h"
#include "rt/net/Http.h"

namespace rt {
class Stage;
}

namespace shell {

class DailyLevelUpdater {
public:
  DailyLevelUpdater(rt::Stage& stage, std::string hubName, std::function<void()> onComplete, LogFn log = {});
  ~DailyLevelUpdater();
  DailyLevelUpdater(const DailyLevelUpdater&) = delete;
  DailyLevelUpdater& operator=(const DailyLevelUpdater&) = delete;

  // One file element of a listing, as read: its size 0 when missing or no whole number, and the line
  // that refuses it when its name may not become a file in the storage folder.
  struct ListedFile {
    std::string name;
    std::string md5;
    int size = 0;
    std::string signature;
    std::string refusal;
  };
  // The listing's file elements in document order; nothing when the text is no XML document.
  static std::optional<std::vector<ListedFile>> readListing(const std::string& text);

  const std::string& listingAddress() const { return listingAddress_; }
  bool ended() const { return ended_; }
  const std::shared_ptr<DailyLevelUpdaterUI>& screen() const { return screen_; }
  const std::vector<std::unique_ptr<DailyLevelFileLoader>>& downloads() const { return downloads_; }
  static std::filesystem::path storageDirectory();

private:
  void onListing(const std::string& text);
  void onFrame();
  // The outcome goes to the player's log; the detail only to the runtime's.
  void end(const std::string& outcome, const std::string& detail = "");
  void cleanUp();

  rt::Stage* stage_;
  std::string hubName_;
  std::function<void()> onComplete_;
  LogFunction log_;
  std::string listingAddress_;
  rt::ScopedRequest listingRequest_;
  std::shared_ptr<DailyLevelUpdaterUI> screen_;
  std::vector<std::unique_ptr<DailyLevelFileLoader>> downloads_;
  rt::ScopedListener frameListener_;
  bool ended_ = false;
  rt::LifeGuard lifeGuard_;
};

}  // namespace shell
