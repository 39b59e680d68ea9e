#pragma once
// The shell started in hub mode on a headless runtime: a launcher bundle and two game modules among
// the packaged files ("lumvar.so" and the fixture game as "fixture.so"), stored copies found by the
// app's file storage, and every service recording as HostFixture has it. One per test.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostFixture.h"
#include "assets/FileStorage.h"
#include "core/AppFiles.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "qvgamewrapper/hub/MultiAppController.h"

namespace shell::testing {

class HubFixture : public HostFixture {
public:
  using Settings = std::vector<std::pair<std::string, std::string>>;

  explicit HubFixture(const std::string& launcher = LUMVAR_FIXTURE_LAUNCHER) {
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    if (!launcher.empty())
      std::filesystem::copy_file(launcher, appDirectory / MultiAppController::LAUNCHER_FILE, overwrite);
    std::filesystem::copy_file(LUMVAR_FIXTURE_GAME, appDirectory / "fixture.so", overwrite);
    std::filesystem::copy_file(LUMVAR_HUB_GAME, appDirectory / "lumvar.so", overwrite);
    std::filesystem::create_directories(AppFiles::storageDirectory());
    // The daily-level screen's pictures, packaged beside the launcher when this tree draws them.
    const std::filesystem::path packaged = std::filesystem::path(LUMVAR_PACKAGED_LAUNCHER).parent_path();
    for (const char* picture : {"dailylevels-background.png", "dailylevels-skip.png"}) {
      std::error_code ec;
      std::filesystem::copy_file(packaged / picture, appDirectory / picture, overwrite, ec);
    }
    ShellServices::current().fileStorage = std::make_shared<FileStorageService>();
  }

  // The hub with the settings after the base ones (a later key wins); the launcher not loaded yet.
  MultiAppController& startHub(const Settings& extra = {}) {
    // The news feeds ask a closed loopback port unless a test names its own server: no test goes out.
    Settings settings{{"ctx", "googleplay"}, {"mod", "multi"}, {"spl", "false"}, {"sdb", "http://127.0.0.1:9/"}};
    settings.insert(settings.end(), extra.begin(), extra.end());
    startShell(settings);
    return hub();
  }
  // And runs the loop until the launcher has been walked.
  MultiAppController& startHubAndLauncher(const Settings& extra = {}) {
    MultiAppController& app = startHub(extra);
    harness.advanceUntil([&] { return app.comboPicker() != nullptr; }, 240);
    return app;
  }
  MultiAppController& hub() { return dynamic_cast<MultiAppController&>(controller()); }

  bool gameShown() {
    return harness.advanceUntil(
        [&] { return host().apiProxy && host().gameLoader() && host().gameLoader()->visible(); }, 600);
  }
  // The error lines of the controller's log, in order.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const std::string& line : *trace)
      if (line.rfind("log2: ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }
  std::filesystem::path storage() const { return AppFiles::storageDirectory(); }
};

}  // namespace shell::testing
