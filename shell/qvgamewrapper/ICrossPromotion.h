#pragma once
// The cross-promotion pieces start-up makes: the partner offer, the Giftiz button, the quick-launch
// manager and the Gramble button overlay. Held by ShellServices; loop thread only. The null set makes
// nothing, until the real classes exist.
#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class Stage;
}

namespace shell {

class TinyPartners;
class GiftizOverlay;
class QuickLaunchManager;
class GrambleOverlay;
class GameWrapper;

class ICrossPromotion {
public:
  virtual ~ICrossPromotion() = default;
  virtual std::shared_ptr<TinyPartners> makeTinyPartners() = 0;
  // The overlays put themselves on the stage.
  virtual std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage& stage) = 0;
  virtual std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() = 0;
  virtual std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage& stage) = 0;

  // What the game host asks of the pieces once they run; each does nothing until its piece exists.
  // Quick launch sees every game state, after the promotion overlays.
  virtual void checkQuickLaunchLocation(const std::string& location) {}
  // The lock-screen quick launch settings, when quick launch is active (an overlay button asks).
  virtual void showQuickLaunchSettings() {}
  virtual void giftizMissionComplete() {}
  virtual void giftizButtonClicked() {}
  virtual void showTinyVillagePromo() {}
  virtual void executeTinyVillagePromo() {}
  // The empty placeholder the host places beside each banner advert; null until it exists.
  virtual std::shared_ptr<rt::DisplayObject> makePocketChangeOverlay(GameWrapper& host) { return nullptr; }
};

class NullCrossPromotion : public ICrossPromotion {
public:
  std::shared_ptr<TinyPartners> makeTinyPartners() override { return nullptr; }
  std::shared_ptr<GiftizOverlay> makeGiftizOverlay(rt::Stage&) override { return nullptr; }
  std::shared_ptr<QuickLaunchManager> makeQuickLaunchManager() override { return nullptr; }
  std::shared_ptr<GrambleOverlay> makeGrambleOverlay(rt::Stage&) override { return nullptr; }
};

}  // namespace shell
