#pragma once
// The shell fixture with the promotion statics fresh before and after each test: the verb table, the
// asset library, the overlay manager and the house ad's path. Packs bundle folders of the test's own
// with the real packer into the packaged-files folder, copies the build's packaged bundles there, and
// records the debug log. One per test.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "assets/AssetLibrary.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "rt/display/Shape.h"

extern char** environ;

namespace shell::testing {

class PromoFixture : public ShellFixture {
public:
  PromoFixture() {
    resetPromotions();
    setDebugWriter([lines = debugLines](const std::string& text) { lines->push_back(text); });
  }

  static void resetPromotions() {
    OverlayManager::reset();
    AssetLibrary::reset();
    ActionManager::reset();
    HouseXMLAd::reset();
  }

  // Runs the shell's start-up (which makes the device store) and keeps recording the debug log.
  QVGameWrapper& startShell(const std::vector<std::pair<std::string, std::string>>& settings) {
    QVGameWrapper& wrapper = start(settings);
    setDebugWriter([lines = debugLines](const std::string& text) { lines->push_back(text); });
    return wrapper;
  }

  // Packs a folder of the given files (name to content; manifest.xml among them) into the packaged
  // files as <name>.dat; returns its path.
  std::filesystem::path pack(const std::string& name, const std::map<std::string, std::string>& files,
                             std::filesystem::path output = {}) {
    const auto folder = harness.runtime().dataDirectory() / "bundle-sources" / name;
    std::filesystem::remove_all(folder);
    for (const auto& [file, content] : files) {
      std::filesystem::create_directories((folder / file).parent_path());
      std::ofstream(folder / file, std::ios::binary) << content;
    }
    if (output.empty()) output = appDirectory / AssetLibrary::bundleFileName(name);
    std::string packer = LUMVAR_BUNDLE_PACKER, in = folder.string(), out = output.string();
    std::vector<char*> argv = {packer.data(), in.data(), out.data(), nullptr};
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, packer.c_str(), nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    if (status != 0) throw std::runtime_error("bundle_packer failed for " + name);
    return output;
  }

  // A manifest of xml assets (name, file) in order.
  static std::string manifest(const std::vector<std::pair<std::string, std::string>>& xmlAssets) {
    std::string text = "<manifest version=\"1\">";
    for (const auto& [name, file] : xmlAssets)
      text += "<asset " + (name.empty() ? std::string() : "name=\"" + name + "\" ") + "kind=\"xml\" file=\"" + file + "\"/>";
    return text + "</manifest>";
  }

  // The build's packaged bundle of that name, copied into this test's packaged files.
  void usePackagedBundle(const std::string& name) {
    const std::string file = AssetLibrary::bundleFileName(name);
    std::filesystem::copy_file(std::filesystem::path(LUMVAR_PACKAGED_DATA) / file, appDirectory / file,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Runs the loop until no bundle is loading.
  bool settle(int maxFrames = 600) {
    return harness.advanceUntil([] { return !AssetLibrary::loading(); }, maxFrames);
  }

  // The debug lines that start with the prefix.
  std::vector<std::string> debugOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : *debugLines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  // A stand-in for the game module at the bottom of the stage.
  std::shared_ptr<rt::Shape> addGameStandIn() {
    auto game = rt::make<rt::Shape>();
    game->setName("game");
    game->graphics().beginFill(0x336699);
    game->graphics().drawRect(0, 0, 1024, 600);
    game->graphics().endFill();
    harness.stage().addChildAt(game, 0);
    return game;
  }

  std::shared_ptr<std::vector<std::string>> debugLines = std::make_shared<std::vector<std::string>>();
};

}  // namespace shell::testing
