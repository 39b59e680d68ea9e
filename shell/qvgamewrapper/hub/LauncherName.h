#pragma once
// What a launcher child's name says it is: the name read as parts joined by "_" (only the first three
// count), the kind of child it names, its argument, and the error line for a name of a known kind that
// lacks what that kind needs. Pure; any thread. The hub controller acts on the result while it walks.
#include <string>

namespace shell {

struct LauncherName {
  enum class Kind {
    // A name the hub does not act on (including the name fields' own, which are matched whole).
    Ignored,
    // Malformed: a known kind without the parts it needs; `error` says so.
    Malformed,
    Page,
    ReportGameState,
    BannerSlot,
    NewsFeed,
    ShowPage,
    ShowNextAd,
    MoreGamesCategory,
    MoreGames,
    MorePocketChangeGames,
    PocketChangeShop,
    Quit,
    OpenAppPurchasePage,
    LoadGame,
  };

  Kind kind = Kind::Ignored;
  // The third part where the kind takes one (for a game-state event, the state as reported); empty for
  // the optional id of the more-games buttons when the name has none.
  std::string argument;
  std::string error;

  static LauncherName read(const std::string& name);
};

}  // namespace shell
