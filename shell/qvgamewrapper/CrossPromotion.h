#pragma once
// The real cross-promotion pieces as start-up makes them and the game host reaches them: the partner
// offer, the Giftiz and Gramble overlays, quick launch and the PocketChange placeholder. Held by
// ShellServices; loop thread only.
#include "qvgamewrapper/ICrossPromotion.h"

namespace shell {

class CrossPromotion : public ICrossPromotion {
public:
  // Implements ICrossPromotion.
  std::shared_ptr<TinyPartners> makeTinyPartners() override;
  std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage& stage) override;
  std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() override;
  std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage& stage) override;
  void checkQuickLaunchLocation(const std::string& location) override;
  void showQuickLaunchSettings() override;
  void giftizMissionComplete() override;
  void giftizButtonClicked() override;
  void showTinyVillagePromo() override;
  void executeTinyVillagePromo() override;
  std::shared_ptr<rt::DisplayObject> makePocketChangeOverlay(GameWrapper& host) override;

private:
  std::shared_ptr<GrambleOverlay> gramble_;  // lives for the run, with its authentication
};

}  // namespace shell
