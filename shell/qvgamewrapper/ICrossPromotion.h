#pragma once
// The cross-promotion pieces start-up makes: the partner offer, the Giftiz button, the quick-launch
// manager and the Gramble button overlay. Held by ShellServices; loop thread only. The null set makes
// nothing, until the real classes exist.
#include <memory>

namespace rt {
class Stage;
}

namespace shell {

class TinyPartners;
class GiftizOverlay;
class QuickLaunchManager;
class GrambleOverlay;

class ICrossPromotion {
public:
  virtual ~ICrossPromotion() = default;
  virtual std::shared_ptr<TinyPartners> makeTinyPartners() = 0;
  // The overlays put themselves on the stage.
  virtual std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage& stage) = 0;
  virtual std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() = 0;
  virtual std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage& stage) = 0;
};

class NullCrossPromotion : public ICrossPromotion {
public:
  std::shared_ptr<TinyPartners> makeTinyPartners() override { return nullptr; }
  std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage&) override { return nullptr; }
  std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() override { return nullptr; }
  std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage&) override { return nullptr; }
};

}  // namespace shell
