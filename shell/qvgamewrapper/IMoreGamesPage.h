#pragma once
// Makes the more-games page the app controller opens: a full-screen display object that runs its
// close command when the page wants to close, and releases its web view once removed from the stage.
// Held by ShellServices; loop thread only. The null factory makes no page, until the real one exists.
#include <memory>
#include <string>

#include "rt/display/Geometry.h"

namespace rt {
class DisplayObject;
}

namespace shell {

class AppContext;
class ICommand;

class IMoreGamesPageFactory {
public:
  virtual ~IMoreGamesPageFactory() = default;
  // An empty base address means the context's own.
  virtual std::shared_ptr<rt::DisplayObject> makeMoreGamesPage(const rt::Rect& rect, std::shared_ptr<ICommand> closeCmd,
                                                               std::shared_ptr<AppContext> context,
                                                               const std::string& gameId,
                                                               const std::string& baseAddress) = 0;
};

class NullMoreGamesPageFactory : public IMoreGamesPageFactory {
public:
  std::shared_ptr<rt::DisplayObject> makeMoreGamesPage(const rt::Rect&, std::shared_ptr<ICommand>,
                                                       std::shared_ptr<AppContext>, const std::string&,
                                                       const std::string&) override {
    return nullptr;
  }
};

}  // namespace shell
