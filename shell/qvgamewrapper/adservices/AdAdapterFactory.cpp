/*
 * Turns an adapter's class name into a call of that class's create(), by way of a fixed table. The
 * pointer that create() returns is dropped here, so an adapter lives on only if something else,
 * such as the scheduler, has taken a share of it. GameHouseAd, for one, registers only where its
 * network is supported and is otherwise destroyed at once.
 */
#include "qvgamewrapper/adservices/AdAdapterFactory.h"

#include <functional>
#include <map>

#include "qvgamewrapper/adservices/AdBudizAd.h"
#include "qvgamewrapper/adservices/ApplovinAd.h"
#include "qvgamewrapper/adservices/ChartBoostAd.h"
#include "qvgamewrapper/adservices/GameHouseAd.h"
#include "qvgamewrapper/adservices/HeyzapAd.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/adservices/MobileCoreAd.h"
#include "qvgamewrapper/adservices/QuilmsAdSystem.h"
#include "qvgamewrapper/adservices/RevMobAd.h"
#include "qvgamewrapper/adservices/SkyRocketAd.h"
#include "qvgamewrapper/adservices/TapForTapAd.h"
#include "qvgamewrapper/adservices/TapItAd.h"
#include "qvgamewrapper/adservices/VungleAd.h"
#include "qvgamewrapper/adservices/ZAMOstrelAd.h"
#include "rt/core/Error.h"

namespace shell {

void AdAdapterFactory::makeAdapter(const std::string& adapterClass) {
  // Built at the first call and kept. The lambdas delay the work, so filling the table starts no
  // network's SDK; only the requested maker runs. Keys are class names and must match exactly:
  // "ApplovinAd" finds its maker, while that adapter's network name, "applovin", ends in the error
  // below.
  static const std::map<std::string, std::function<void()>> makers{
      {"HeyzapAd", [] { HeyzapAd::create(); }},
      {"TapForTapAd", [] { TapForTapAd::create(); }},
      {"ChartBoostAd", [] { ChartBoostAd::create(); }},
      {"AdBudizAd", [] { AdBudizAd::create(); }},
      {"RevMobAd", [] { RevMobAd::create(); }},
      {"SkyRocketAd", [] { SkyRocketAd::create(); }},
      {"GameHouseAd", [] { GameHouseAd::create(); }},
      {"ApplovinAd", [] { ApplovinAd::create(); }},
      {"QuilmsAdSystem", [] { QuilmsAdSystem::create(); }},
      {"VungleAd", [] { VungleAd::create(); }},
      {"TapItAd", [] { TapItAd::create(); }},
      {"MobileCoreAd", [] { MobileCoreAd::create(); }},
      {"ZAMOstrelAd", [] { ZAMOstrelAd::create(); }},
      {"HouseXMLAd", [] { HouseXMLAd::create(); }},
  };
  const auto maker = makers.find(adapterClass);
  // Thrown before any maker runs, so an unknown name leaves nothing half made.
  if (maker == makers.end()) throw rt::Error("no interstitial adapter is called \"" + adapterClass + "\"");
  maker->second();
}

}  // namespace shell
