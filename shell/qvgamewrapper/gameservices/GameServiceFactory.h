#pragma once
// Makes the real game services for start-up's choice. Held by ShellServices; loop thread only.
#include "qvgamewrapper/gameservices/IGameServiceFactory.h"

namespace shell {

class GameServiceFactory : public IGameServiceFactory {
public:
  // Implements IGameServiceFactory.
  std::shared_ptr<IGameServicesAPI> makeGooglePlayGameService() override;
  std::shared_ptr<IGameServicesAPI> makeAmazonGameCircleService(const GameCircleFeatures& features) override;
  std::shared_ptr<IGameServicesAPI> makeGogamingoService(const std::optional<std::string>& gameId,
                                                         rt::Stage& stage) override;
  std::shared_ptr<IGameServicesAPI> makeNullGameService() override;
  std::shared_ptr<IGameServicesAPI> makeGrambleService() override;
  std::shared_ptr<IGameServicesAPI> makeGrambleSocial() override;
};

}  // namespace shell
