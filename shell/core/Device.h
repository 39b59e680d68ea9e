#pragma once
// What the shell asks of the device besides the stage: orientation, idle mode, the first window's
// size and the Nook shop's product page. One per run, held by ShellServices; loop thread only.
#include <optional>
#include <string>
#include <utility>

namespace shell {

class IDevice {
public:
  virtual ~IDevice() = default;

  virtual bool supportsOrientationChange() const = 0;
  virtual std::string orientation() const = 0;
  virtual void setOrientation(const std::string& orientation) = 0;
  // Idle mode: keep the screen from sleeping, or let it sleep again.
  virtual void keepAwake() = 0;
  virtual void allowSleep() = 0;
  // Either dimension may be left as it is.
  virtual void setWindowSize(std::optional<int> width, std::optional<int> height) = 0;
  // The Nook device's shop shows the details page of a product.
  virtual void showShopProductDetails(const std::string& productId) = 0;
};

class NullDevice : public IDevice {
public:
  bool supportsOrientationChange() const override { return false; }
  std::string orientation() const override { return "default"; }
  void setOrientation(const std::string&) override {}
  void keepAwake() override {}
  void allowSleep() override {}
  void setWindowSize(std::optional<int>, std::optional<int>) override {}
  void showShopProductDetails(const std::string&) override {}
};

// The Linux desktop: no orientation changes; idle mode through the window system's screen saver
// switch; the window of the runtime, when there is one, takes the size, as far as the screen shows it.
class DesktopDevice : public IDevice {
public:
  // No side past this, whatever the screen: window systems refuse larger windows (X ends the process).
  static constexpr int MAX_WINDOW_SIDE = 16384;

  // The size asked for, cut to the usable screen when that is known and to MAX_WINDOW_SIDE.
  static std::pair<int, int> fitWindowSize(int width, int height, std::optional<std::pair<int, int>> usable);

  bool supportsOrientationChange() const override { return false; }
  std::string orientation() const override { return "default"; }
  void setOrientation(const std::string&) override {}
  void keepAwake() override;
  void allowSleep() override;
  void setWindowSize(std::optional<int> width, std::optional<int> height) override;
  void showShopProductDetails(const std::string& productId) override;
};

}  // namespace shell
