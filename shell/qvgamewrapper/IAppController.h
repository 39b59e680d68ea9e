#pragma once
// The app controller as start-up sees it: made once (single-game or hub), holding the game host whose
// game service start-up chooses. The factory is held by ShellServices; loop thread only. The null
// controller only keeps the service, until the real controllers exist.
#include <memory>

#include "qvgamewrapper/IGameServicesAPI.h"
#include "rt/display/Geometry.h"

namespace rt {
class Stage;
}

namespace shell {

class AppContext;

class IAppController {
public:
  virtual ~IAppController() = default;
  // The game host's leaderboard and achievement service (`gameServicesAPI` of its GameWrapper).
  virtual std::shared_ptr<IGameServicesAPI> gameServicesAPI() const = 0;
  virtual void setGameServicesAPI(std::shared_ptr<IGameServicesAPI> service) = 0;
};

class IControllerFactory {
public:
  virtual ~IControllerFactory() = default;
  // The single-game controller starts loading the game module inside this call.
  virtual std::shared_ptr<IAppController> makeSingleAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                                  std::shared_ptr<AppContext> context) = 0;
  virtual std::shared_ptr<IAppController> makeMultiAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                                 std::shared_ptr<AppContext> context) = 0;
};

class NullAppController : public IAppController {
public:
  std::shared_ptr<IGameServicesAPI> gameServicesAPI() const override { return service_; }
  void setGameServicesAPI(std::shared_ptr<IGameServicesAPI> service) override { service_ = std::move(service); }

private:
  std::shared_ptr<IGameServicesAPI> service_;
};

class NullControllerFactory : public IControllerFactory {
public:
  std::shared_ptr<IAppController> makeSingleAppController(rt::Stage&, const rt::Rect&,
                                                          std::shared_ptr<AppContext>) override {
    return std::make_shared<NullAppController>();
  }
  std::shared_ptr<IAppController> makeMultiAppController(rt::Stage&, const rt::Rect&,
                                                         std::shared_ptr<AppContext>) override {
    return std::make_shared<NullAppController>();
  }
};

}  // namespace shell
