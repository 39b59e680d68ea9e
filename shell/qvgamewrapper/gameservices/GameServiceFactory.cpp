/*
 * Creates each game service behind the common IGameServicesAPI pointer, so callers needn't know
 * the concrete classes. The factory only constructs and configures: it doesn't call initialize,
 * which is left to the caller.
 */
#include "qvgamewrapper/gameservices/GameServiceFactory.h"

#include "qvgamewrapper/gameservices/AmazonGameCircleService.h"
#include "qvgamewrapper/gameservices/GogamingoService.h"
#include "qvgamewrapper/gameservices/GooglePlayGameService.h"
#include "qvgamewrapper/gameservices/GrambleService.h"

namespace shell {

std::shared_ptr<IGameServicesAPI> GameServiceFactory::makeGooglePlayGameService() {
  return std::make_shared<GooglePlayGameService>();
}

std::shared_ptr<IGameServicesAPI> GameServiceFactory::makeAmazonGameCircleService(const GameCircleFeatures& features) {
  auto service = std::make_shared<AmazonGameCircleService>();
  // The flags must be in place before the service is initialized, since its start call is built
  // from them; they replace the class defaults.
  service->hasAchievements = features.achievements;
  service->hasLeaderboards = features.leaderboards;
  service->hasWhispersync = features.whispersync;
  return service;
}

std::shared_ptr<IGameServicesAPI> GameServiceFactory::makeGogamingoService(const std::optional<std::string>& gameId,
                                                                           rt::Stage& stage) {
  auto service = std::make_shared<GogamingoService>();
  service->gameId = gameId;
  // Only the stage's address is handed over, so the stage must outlive the service's use of it.
  service->stage = &stage;
  return service;
}

std::shared_ptr<IGameServicesAPI> GameServiceFactory::makeNullGameService() {
  return std::make_shared<NullGameService>();
}

std::shared_ptr<IGameServicesAPI> GameServiceFactory::makeGrambleService() {
  return std::make_shared<GrambleService>();
}

std::shared_ptr<IGameServicesAPI> GameServiceFactory::makeGrambleSocial() { return std::make_shared<GrambleSocial>(); }

}  // namespace shell
