#pragma once
// The shell's entry object: the root display object the program puts on the stage. Once on the
// stage it runs the start-up once (settings, outside services, device store, store context, stage,
// statistics, overlays, controller, ad adapters, game service), and afterwards its statics are the
// shell's global access points and textDebug its debug log. One per run; loop thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "rt/display/Container.h"
#include "rt/display/Geometry.h"
#include "rt/display/TextField.h"

namespace shell {

class AppContext;
class GiftizOverlay;
class IAppController;
class IDeviceStore;
class IRatingPrompt;
class TinyPartners;

// The application descriptor as the program found it.
struct ApplicationDescriptor {
  std::optional<std::string> text;  // empty when none was found
  std::string source;               // where it was looked for, for messages
};

class QVGameWrapper : public rt::Container {
public:
  static constexpr const char* LOG_TAG = "QVGameWrapper";

  // The running entry object: set first thing in the constructor, cleared by its destructor.
  static QVGameWrapper* instance;
  static std::shared_ptr<IAppController> appController;
  static std::shared_ptr<AppContext> ctx;
  static rt::Rect originalScreenRect;
  static std::string ORIENTATION;
  static std::string renderMode;
  static double sessionId;
  // Back to the values before any start-up.
  static void resetStatics();

  explicit QVGameWrapper(ApplicationDescriptor descriptor);
  ~QVGameWrapper() override;

  // Feature flags set by the start-up.
  bool useRateBox = false;
  std::shared_ptr<IRatingPrompt> rateBox;
  bool kiipActive = false;
  bool tinyPartnersActive = false;
  std::shared_ptr<TinyPartners> tinyPartners;
  bool useCPMstar = false;
  bool pocketChangeActive = false;
  bool pocketChangeRewardOnGameStart = false;
  bool showGameStartAd = false;
  bool show3rdPartyWithInternal = false;
  bool useGiftiz = false;
  std::shared_ptr<GiftizOverlay> giftizOverlay;
  std::optional<std::string> initialOrientation;
  bool useExactScale = false;
  bool useFlurry = false;

  // The debug log: to the native log when dbg is "true" or "logcat", to the panel when "true".
  void textDebug(const std::string& text);
  void setupTextDebug();
  void hideText(rt::Event& event);
  void stageResize(rt::Event& event);
  void onFailedReceiveAd();

  bool started() const { return started_; }
  // The debug panel once made (null before).
  const std::shared_ptr<rt::TextField>& debugPanel() const { return panel_; }
  // The device store the start-up prefetched (null when skipped or absent).
  const std::shared_ptr<IDeviceStore>& deviceStore() const { return deviceStore_; }

private:
  void init();
  void loadSettings();
  void startOutsideServices();
  void applyVarSetting();
  void startDeviceStore(const std::optional<std::string>& ctxSetting);
  void buildContext(const std::optional<std::string>& ctxSetting);
  void prepareStage();
  void startStatistics();
  void createController();
  void createAdapters();
  void chooseGameService();
  void startNotificationPolls(const std::optional<std::string>& ctxSetting);
  void startGramble();
  // A line that reaches the native log whatever dbg says, and the panel as textDebug would.
  void alwaysNativeLine(const std::string& text);
  void writePanel(const std::string& text);
  // Runs an optional step; a failure is logged and the start-up goes on.
  template <class F>
  void optionalStep(const char* name, F&& step);
  void onDeviceStoreReady(rt::Event& event);
  void onDeviceStoreOffline(rt::Event& event);

  ApplicationDescriptor descriptor_;
  bool started_ = false;
  bool panelOn_ = false;
  bool nativeLogOn_ = false;
  std::shared_ptr<rt::TextField> panel_;
  std::shared_ptr<IDeviceStore> deviceStore_;
  rt::ScopedListener addedListener_;
  rt::ScopedListener syncedListener_;
  rt::ScopedListener offlineListener_;
  rt::ScopedListener resizeListener_;
};

// The stage the wrapper is on, or the runtime's own while no wrapper is on one (tests, start-up).
rt::Stage& rootStage();

}  // namespace shell
