// The names of a hub launcher's children, one a line: any name is read as a kind the hub acts on, an
// error line, or nothing, never a fault. An argument is the name's third part (it holds no "_"), the
// kinds that need one have one, and an error line names the child.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qvgamewrapper/hub/LauncherName.h"

namespace {

using Kind = shell::LauncherName::Kind;

bool needsArgument(Kind kind) {
  switch (kind) {
    case Kind::BannerSlot:
    case Kind::NewsFeed:
    case Kind::ShowPage:
    case Kind::MoreGamesCategory:
    case Kind::OpenAppPurchasePage:
    case Kind::LoadGame:
      return true;
    default:
      return false;
  }
}

bool takesArgument(Kind kind) {
  // A game-state event may report an empty state ("event_reportGameState_").
  return needsArgument(kind) || kind == Kind::ReportGameState || kind == Kind::MoreGames || kind == Kind::MorePocketChangeGames ||
         kind == Kind::PocketChangeShop;
}

void check(const std::string& name) {
  const shell::LauncherName read = shell::LauncherName::read(name);
  if (read.kind == Kind::Malformed) {
    if (read.error.find(name) == std::string::npos || !read.argument.empty()) std::abort();
    return;
  }
  if (!read.error.empty()) std::abort();
  if (!takesArgument(read.kind) && !read.argument.empty()) std::abort();
  if (needsArgument(read.kind) && read.argument.empty()) std::abort();
  if (read.argument.find('_') != std::string::npos && read.argument != "main_menu") std::abort();
  if (!read.argument.empty() && read.argument != "main_menu" && name.find(read.argument) == std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    check(std::string(text.substr(at, end - at)));
    at = end + 1;
  }
  return 0;
}
