#pragma once
// Makes the game services start-up chooses among. Start-up sets what each takes and calls initialize
// where the choice rule says so. Held by ShellServices; loop thread only. The null factory makes the
// null service whatever is asked for, until the real services exist.
#include <memory>
#include <optional>
#include <string>

#include "qvgamewrapper/IGameServicesAPI.h"
#include "qvgamewrapper/gameservices/NullGameService.h"

namespace rt {
class Stage;
}

namespace shell {

struct GameCircleFeatures {
  bool achievements = false;
  bool leaderboards = false;
  bool whispersync = false;
  bool operator==(const GameCircleFeatures&) const = default;
};

class IGameServiceFactory {
public:
  virtual ~IGameServiceFactory() = default;
  virtual std::shared_ptr<IGameServicesAPI> makeGooglePlayGameService() = 0;
  virtual std::shared_ptr<IGameServicesAPI> makeAmazonGameCircleService(const GameCircleFeatures& features) = 0;
  virtual std::shared_ptr<IGameServicesAPI> makeGogamingoService(const std::optional<std::string>& gameId,
                                                                 rt::Stage& stage) = 0;
  virtual std::shared_ptr<IGameServicesAPI> makeNullGameService() = 0;
  virtual std::shared_ptr<IGameServicesAPI> makeGrambleService() = 0;
  virtual std::shared_ptr<IGameServicesAPI> makeGrambleSocial() = 0;
};

class NullGameServiceFactory : public IGameServiceFactory {
public:
  std::shared_ptr<IGameServicesAPI> makeGooglePlayGameService() override { return makeNullGameService(); }
  std::shared_ptr<IGameServicesAPI> makeAmazonGameCircleService(const GameCircleFeatures&) override {
    return makeNullGameService();
  }
  std::shared_ptr<IGameServicesAPI> makeGogamingoService(const std::optional<std::string>&, rt::Stage&) override {
    return makeNullGameService();
  }
  std::shared_ptr<IGameServicesAPI> makeNullGameService() override { return std::make_shared<NullGameService>(); }
  std::shared_ptr<IGameServicesAPI> makeGrambleService() override { return makeNullGameService(); }
  std::shared_ptr<IGameServicesAPI> makeGrambleSocial() override { return makeNullGameService(); }
};

}  // namespace shell
