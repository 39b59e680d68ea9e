#pragma once
// One in-game banner: a container on the stage (directly above the game or launcher at index 0) that
// shows either a CPMStar banner or the maker's adverts from the advert feed, remote or packaged, one at
// a time through an AdvertRotator. Made per banner request by its owner (the game host, the hub), which
// shuts it down before dropping it; replies that arrive after that are ignored. Loop thread only.
#include <memory>
#include <string>
#include <vector>

#include "qvgamewrapper/Advert.h"
#include "qvgamewrapper/IInGameAd.h"
#include "qvgamewrapper/LogFunction.h"
#include "rt/core/LifeGuard.h"
#include "rt/display/Container.h"
#include "rt/net/Http.h"

namespace rt {
class Stage;
}

namespace shell {

class AdvertRotator;
class AppContext;

class InGameAd : public IInGameAd {
public:
  // Without an Http the runtime's own fetches the remote feed and the pictures.
  InGameAd(rt::Stage& stage, std::shared_ptr<AppContext> context, std::string gameId, rt::Http* http = nullptr);
  ~InGameAd() override;

  std::string gameId;
  std::vector<AdvertElement> adverts;
  std::shared_ptr<AdvertRotator> adRotator;
  LogFunction log;

  // Implements IInGameAd.
  void setLog(Log fn) override { log = std::move(fn); }
  void loadAndShowAd(int x, int y) override;
  void hideAd() override;
  void showAd() override;
  void showNextAd() override;
  void shutdownAd() override;

  // Null until loadAndShowAd and after shutdownAd.
  const std::shared_ptr<rt::Container>& container() const { return container_; }
  // The feed addresses asked for, in order (remote addresses and packaged names).
  const std::vector<std::string>& feedRequests() const { return feedRequests_; }
  bool loading() const { return loading_; }
  bool visible() const { return visible_; }
  bool disposed() const { return disposed_; }

private:
  void requestFeed(const std::string& address);
  void requestFallback();
  void feedArrived(const std::string& text);
  void feedFailed(const std::string& error);
  void putOnStage();

  rt::Stage* stage_;
  std::shared_ptr<AppContext> context_;
  rt::Http* http_;
  std::shared_ptr<rt::Container> container_;
  std::vector<std::string> feedRequests_;
  rt::ScopedRequest request_;
  bool loading_ = false;
  bool fallbackRequested_ = false;
  bool visible_ = false;
  bool disposed_ = false;
  bool started_ = false;
  // Replies watch this: a banner dropped first makes them no-ops.
  rt::LifeGuard lifeGuard_;
};

// Makes an InGameAd per banner request; main installs it in ShellServices.
class InGameAdFactory : public IInGameAdFactory {
public:
  // Implements IInGameAdFactory.
  std::shared_ptr<IInGameAd> makeInGameAd(rt::Stage& stage, std::shared_ptr<AppContext> context,
                                          const std::string& gameId) override {
    return std::make_shared<InGameAd>(stage, std::move(context), gameId);
  }
};

}  // namespace shell
