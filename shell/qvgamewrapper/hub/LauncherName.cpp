/*
 * Sorts a launcher child's name into a kind with its argument, using nothing but the text.
 * LauncherName::read splits the name and decides on the first part; names starting with "btn" go
 * on to readButton, which decides on the second. A name that lacks something its kind requires
 * comes back as Malformed with a line for the log, whereas an unknown name is simply Ignored, so
 * artwork with other names causes no errors.
 */
#include "qvgamewrapper/hub/LauncherName.h"

#include <vector>

#include "qvgamewrapper/ALSettings.h"

namespace shell {

namespace {

using Kind = LauncherName::Kind;

LauncherName of(Kind kind, std::string argument = "") { return {kind, std::move(argument), ""}; }
LauncherName malformed(std::string error) { return {Kind::Malformed, "", std::move(error)}; }

LauncherName readButton(const std::string& name, const std::vector<std::string>& parts) {
  const std::string& type = parts[1];
  // An empty third part counts as missing, so a name that ends in its separator is treated like
  // one without an argument.
  const bool hasArg = parts.size() == 3 && !parts[2].empty();
  const std::string arg = hasArg ? parts[2] : "";
  if (type == "showpage") {
    if (!hasArg)
      return malformed("Error: " + name +
                       " is btn of type showpage but does not have a page number.  Format should be "
                       "btn_showpage_[pageNum]");
    return of(Kind::ShowPage, arg);
  }
  if (type == "showNextAd") return of(Kind::ShowNextAd);
  if (type == "moregamescategory") {
    if (!hasArg)
      return malformed("Error: " + name +
                       " is btn of type moregamescategory but does not have the category name.  Format should be "
                       "btn_moregamescategory_[categoryname]");
    return of(Kind::MoreGamesCategory, arg);
  }
  // These three take an optional id: an empty argument is valid and leaves the choice to the
  // caller.
  if (type == "moregames") return of(Kind::MoreGames, arg);
  if (type == "morepocketchangegames") return of(Kind::MorePocketChangeGames, arg);
  if (type == "showPocketChangeShop") return of(Kind::PocketChangeShop, arg);
  if (type == "quit") return of(Kind::Quit);
  if (type == "openapppurchasepage") {
    if (!hasArg)
      return malformed("Error: " + name +
                       " is btn of type openAppPurchasePage but does not have the app name.  Format should be "
                       "btn_openapppurchasepage_[appname]");
    return of(Kind::OpenAppPurchasePage, arg);
  }
  if (type == "loadgame") {
    if (!hasArg)
      return malformed("Error: " + name +
                       " is btn of type loadgame but does not have the module name.  Format should be "
                       "btn_loadgame_[modulename]");
    return of(Kind::LoadGame, arg);
  }
  // An unknown button type is not an error, unlike a known type without its argument.
  return of(Kind::Ignored);
}

}  // namespace

LauncherName LauncherName::read(const std::string& name) {
  std::vector<std::string> parts = splitText(name, '_');
  // Further parts are dropped, not joined to the third: "btn_showpage_2_left" reads as page 2, and
  // an argument can therefore never contain "_".
  if (parts.size() > 3) parts.resize(3);
  const std::string& kind = parts[0];
  // The page's own number is not passed on; the hub finds a page by its full child name.
  if (kind == "page") return of(Kind::Page);
  if (kind == "event") {
    // "event_reportGameState_mainMenu" gives "main_menu", the spelling the game services compare
    // with; other states pass unchanged. An event without a state is ignored, not malformed.
    if (parts.size() == 3 && parts[1] == "reportGameState")
      return of(Kind::ReportGameState, parts[2] == "mainMenu" ? "main_menu" : parts[2]);
    return of(Kind::Ignored);
  }
  if (kind == "content") {
    // The bare word "content" is malformed, but a content type not listed below is ignored.
    if (parts.size() < 2)
      return malformed("Error: " + name + " is a content type but does not have additional parameters");
    if (parts[1] == "ad300x250") {
      if (parts.size() < 3 || parts[2].empty())
        return malformed("Error: " + name +
                         " is an game ad but does not have all the needed information.  Format should be "
                         "content_ad300x250_{type}");
      return of(Kind::BannerSlot, parts[2]);
    }
    if (parts[1] == "webview") {
      if (parts.size() < 3 || parts[2].empty())
        return malformed("Error: " + name +
                         " is a news feed but does not have the feed name.  Format should be content_webview_{feed}");
      return of(Kind::NewsFeed, parts[2]);
    }
    return of(Kind::Ignored);
  }
  if (kind == "btn") {
    if (parts.size() < 2) return malformed("Error: " + name + " is a btn type but does not have additional parameters");
    return readButton(name, parts);
  }
  return of(Kind::Ignored);
}

}  // namespace shell
