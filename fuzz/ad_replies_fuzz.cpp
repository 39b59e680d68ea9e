// The advert servers' replies: the network list and the partner's advert description. Any text is
// read as far as it goes or refused, never a fault.
#include <cstdint>
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "qvgamewrapper/adservices/QuilmsAdSystem.h"

namespace {

class NamedAd : public shell::IntersitialAdBase {
public:
  explicit NamedAd(std::string name) : IntersitialAdBase(std::move(name)) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  shell::IntersitialAdManager::reset();
  shell::IntersitialAdManager::includeAdProvider(std::make_shared<NamedAd>("heyzap"));
  shell::IntersitialAdManager::includeAdProvider(std::make_shared<NamedAd>("vungle"));
  shell::IntersitialAdManager::getInstance().receiveNetworkList(text);
  // Without a runtime the picture is never fetched; the reading of the description is what runs.
  auto partner = shell::QuilmsAdSystem::create();
  partner->receiveDescription(text);
  shell::IntersitialAdManager::reset();
  return 0;
}
