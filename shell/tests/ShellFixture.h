#pragma once
// A headless runtime at the authored size with every shell service recording into one trace, the
// tools extension faked (its native log lines join the trace), a recording link opener and a
// packaged-files folder of the test's own. One per test; it undoes every static it set.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordingServices.h"
#include "bridges/android/AndroidOS.h"
#include "bridges/wrappertools/WrapperTools.h"
#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "rt/native/Registry.h"
#include "rt/testing/FakeNative.h"
#include "rt/testing/Harness.h"
#include "rt/testing/RecordingOpener.h"

namespace shell::testing {

// A headless runtime at the authored size, every service recording, the tools extension faked and
// the links file read from a folder of the test's own.
class ShellFixture {
public:
  // The runtime's options go to the harness (a test may wrap the HTTP transport).
  explicit ShellFixture(rt::RuntimeOptions options = {}) : harness(1024, 600, std::move(options)) {
    rt::Stage& stage = harness.stage();
    stage.setContentSize(1024, 600);
    stage.setScaleMode(rt::ScaleMode::ShowAll);
    tools = std::make_shared<rt::testing::FakeNative>(WrapperTools::EXTENSION_ID);
    tools->answerWith("logDebug", [trace = trace](const rt::native::NativeValue& args) {
      trace->push_back("native " + args[0].get<std::string>() + ": " + args[1].get<std::string>());
      return rt::native::NativeValue();
    });
    rt::testing::FakeNative::registerIn(harness.runtime().native(), tools);
    auto recording = std::make_unique<rt::testing::RecordingOpener>();
    opener = recording.get();
    harness.runtime().setLinkOpener(std::move(recording));
    appDirectory = harness.runtime().dataDirectory() / "app";
    std::filesystem::create_directories(appDirectory);
    AppFiles::setAppDirectory(appDirectory);

    ShellServices s;
    s.gameData = std::make_shared<RecordingGameData>(trace);
    s.deviceStore = deviceStore = std::make_shared<RecordingDeviceStoreService>(trace);
    s.xido = std::make_shared<RecordingXido>(trace);
    s.referral = std::make_shared<RecordingReferral>(trace);
    s.overlays = std::make_shared<RecordingOverlays>(trace);
    s.crossPromotion = std::make_shared<RecordingCrossPromotion>(trace);
    s.adAdapters = std::make_shared<RecordingAdapters>(trace);
    s.gameServices = std::make_shared<RecordingGameServices>(trace);
    s.controllers = std::make_shared<RecordingControllers>(trace);
    s.notifications = std::make_shared<RecordingNotifications>(trace);
    s.pocketChange = std::make_shared<RecordingPocketChange>(trace);
    s.appebee = std::make_shared<RecordingAppebee>(trace);
    s.sdks = sdks = std::make_shared<RecordingSdks>(trace);
    s.device = std::make_shared<RecordingDevice>(trace);
    ShellServices::install(std::move(s));
  }

  ~ShellFixture() {
    if (wrapper) wrapper->removeFromParent();
    wrapper.reset();
    // The program's teardown resets the same list.
    ShellServices::resetAll();
  }

  // A descriptor whose description holds the given texts (key, value), in order.
  static std::string descriptor(const std::vector<std::pair<std::string, std::string>>& settings,
                                const std::string& id = "com.quorvel.lumvar") {
    std::string xml = "<application xmlns=\"urn:quorvel:application:1\"><id>" + id +
                      "</id><versionNumber>1.2.3</versionNumber><initialWindow><renderMode>gpu</renderMode>"
                      "<aspectRatio>landscape</aspectRatio></initialWindow><description>";
    for (const auto& [key, value] : settings) xml += "<text lang=\"" + key + "\">" + value + "</text>";
    return xml + "</description></application>";
  }

  // Builds the entry object and puts it on the stage, which runs the start-up.
  QVGameWrapper& startWithDescriptor(std::optional<std::string> descriptorText) {
    wrapper = rt::make<QVGameWrapper>(ApplicationDescriptor{std::move(descriptorText), "test descriptor"});
    harness.stage().addChild(wrapper);
    return *wrapper;
  }
  QVGameWrapper& start(const std::vector<std::pair<std::string, std::string>>& settings) {
    return startWithDescriptor(descriptor(settings));
  }

  void writeAppFile(const std::string& name, const std::string& content) {
    std::ofstream(appDirectory / name, std::ios::binary) << content;
  }

  // The trace entries that start with the prefix, in order.
  std::vector<std::string> traceOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : *trace)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  Trace trace = std::make_shared<std::vector<std::string>>();
  rt::testing::Harness harness;
  rt::native::Registry& registry() { return harness.runtime().native(); }
  // The extension is missing from now on, for every bridge that asks again.
  void removeExtension(const std::string& extensionId) {
    registry().registerFactory(extensionId, [](const std::string&) { return nullptr; });
    WrapperTools::reset();
    AndroidOS::reset();
  }

  std::shared_ptr<rt::testing::FakeNative> tools;
  rt::testing::RecordingOpener* opener = nullptr;
  std::filesystem::path appDirectory;
  std::shared_ptr<RecordingDeviceStoreService> deviceStore;
  std::shared_ptr<RecordingSdks> sdks;
  std::shared_ptr<QVGameWrapper> wrapper;
};

}  // namespace shell::testing
