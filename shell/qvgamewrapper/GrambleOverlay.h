#pragma once
// The Gramble button overlay: authenticates the game with the Gramble SDK (sub-settings id and key of
// gra) when made, and prepares the Gramble button, which nothing shows yet. Made by start-up when gra
// is present; lives for the run. Loop thread only.
#include <memory>

#include "core/SdkChannel.h"
#include "rt/display/Container.h"

namespace rt {
class Stage;
}

namespace shell {

class GrambleOverlay : public rt::Container {
public:
  static constexpr const char* BUTTON_PICTURE = "assets/grambleButton.png";

  explicit GrambleOverlay(rt::Stage& stage);

  bool authenticated() const { return authenticated_; }
  const std::shared_ptr<rt::Container>& button() const { return button_; }

private:
  SdkChannel sdk_;
  bool authenticated_ = false;
  std::shared_ptr<rt::Container> button_;
};

}  // namespace shell
