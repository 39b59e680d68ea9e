/*
 * Makes the partner pieces for start-up and passes later requests on to them. Giftiz and
 * partner-offer requests look the piece up in QVGameWrapper::instance, so they take effect only
 * once start-up has stored it there. Quick launch goes through its manager's static functions
 * instead.
 */
#include "qvgamewrapper/CrossPromotion.h"

#include "qvgamewrapper/GiftizOverlay.h"
#include "qvgamewrapper/GrambleOverlay.h"
#include "qvgamewrapper/PocketChangeOverlay.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/QuickLaunchManager.h"
#include "qvgamewrapper/TinyPartners.h"

namespace shell {

std::shared_ptr<TinyPartners> CrossPromotion::makeTinyPartners() { return std::make_shared<TinyPartners>(); }

std::shared_ptr<GiftizOverlay> CrossPromotion::makeGiftizOverlay(rt::Stage& stage) {
  return rt::make<GiftizOverlay>(stage);
}

std::shared_ptr<QuickLaunchManager> CrossPromotion::makeQuickLaunchManager() {
  // Replaces the shared instance on each call; anyone still holding the earlier manager keeps that
  // one.
  QuickLaunchManager::_instance = std::make_shared<QuickLaunchManager>();
  return QuickLaunchManager::_instance;
}

std::shared_ptr<GrambleOverlay> CrossPromotion::makeGrambleOverlay(rt::Stage& stage) {
  // A second call swaps the kept overlay for the new one.
  gramble_ = rt::make<GrambleOverlay>(stage);
  return gramble_;
}

void CrossPromotion::checkQuickLaunchLocation(const std::string& location) {
  QuickLaunchManager::checkOverlaysWithGameLocation(location);
}

void CrossPromotion::showQuickLaunchSettings() { QuickLaunchManager::showSettings(); }

void CrossPromotion::giftizMissionComplete() {
  // Without a shell or an overlay the request is dropped silently; the three methods below follow
  // the same rule.
  if (QVGameWrapper::instance && QVGameWrapper::instance->giftizOverlay)
    QVGameWrapper::instance->giftizOverlay->missionComplete();
}

void CrossPromotion::giftizButtonClicked() {
  if (QVGameWrapper::instance && QVGameWrapper::instance->giftizOverlay)
    QVGameWrapper::instance->giftizOverlay->buttonClicked();
}

void CrossPromotion::showTinyVillagePromo() {
  if (QVGameWrapper::instance && QVGameWrapper::instance->tinyPartners) QVGameWrapper::instance->tinyPartners->showOffer();
}

void CrossPromotion::executeTinyVillagePromo() {
  if (QVGameWrapper::instance && QVGameWrapper::instance->tinyPartners)
    QVGameWrapper::instance->tinyPartners->executeOffer();
}

std::shared_ptr<rt::DisplayObject> CrossPromotion::makePocketChangeOverlay(GameWrapper& host) {
  return rt::make<PocketChangeOverlay>(host);
}

}  // namespace shell
