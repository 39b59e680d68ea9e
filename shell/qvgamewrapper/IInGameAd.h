#pragma once
// The in-game banner advert as the game host drives it, and the factory that makes one per banner
// request. The factory is held by ShellServices; a banner is owned by the host that asked for it.
// Loop thread only. The null banner shows nothing, until the real one exists.
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Stage;
}

namespace shell {

class AppContext;

class IInGameAd {
public:
  using Log = std::function<void(const std::string& text, int level)>;
  virtual ~IInGameAd() = default;
  virtual void setLog(Log log) = 0;
  // Builds the banner at the stage point and loads its advert; once per object.
  virtual void loadAndShowAd(int x, int y) = 0;
  virtual void showNextAd() = 0;
  virtual void shutdownAd() = 0;
  // The hub's launcher hides its banner while it is hidden itself, and shows it again.
  virtual void hideAd() {}
  virtual void showAd() {}
};

class IInGameAdFactory {
public:
  virtual ~IInGameAdFactory() = default;
  virtual std::shared_ptr<IInGameAd> makeInGameAd(rt::Stage& stage, std::shared_ptr<AppContext> context,
                                                  const std::string& gameId) = 0;
};

class NullInGameAd : public IInGameAd {
public:
  void setLog(Log) override {}
  void loadAndShowAd(int, int) override {}
  void showNextAd() override {}
  void shutdownAd() override {}
};

class NullInGameAdFactory : public IInGameAdFactory {
public:
  std::shared_ptr<IInGameAd> makeInGameAd(rt::Stage&, std::shared_ptr<AppContext>, const std::string&) override {
    return std::make_shared<NullInGameAd>();
  }
};

}  // namespace shell
