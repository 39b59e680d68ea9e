#include "qvgamewrapper/LocalLoader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "rt/core/Files.h"
#include "rt/core/Runtime.h"

namespace shell {

std::string LocalLoader::whyUnreadable(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "no such file";
  if (std::filesystem::is_directory(status)) return "is a directory";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return {};
}

LocalLoader::LocalLoader() : loader_(std::make_unique<rt::ModuleLoader>(rt::Runtime::current())) {
  setName("gameLoader");
}

LocalLoader::~LocalLoader() { loader_.reset(); }

void LocalLoader::removeListeners() {
  onComplete_ = {};
  onIoError_ = {};
  onFrameRate_ = {};
}

std::shared_ptr<rt::Module> LocalLoader::module() const { return loader_ ? loader_->module() : nullptr; }

void LocalLoader::load(const std::filesystem::path& path) {
  generation_.renew();
  if (std::string why = whyUnreadable(path); !why.empty()) {
    // Told on a later turn, as a failed file read would be.
    rt::LifeGuard::Watch generation = generation_.watch();
    std::weak_ptr<rt::DisplayObject> weak = weak_from_this();
    rt::Runtime::current().loop().post([weak, generation, text = "cannot read " + path.string() + ": " + why] {
      auto self = weak.lock();
      if (!self || !generation) return;
      if (auto handler = static_cast<LocalLoader&>(*self).onIoError_) handler(text);
    });
    return;
  }
  loadModule(path);
}

void LocalLoader::loadModule(const std::filesystem::path& path) {
  // The module loader copies the file into the module's memory file itself, inside the kernel: the
  // module's bytes (megabytes of art and music) never sit in this process's memory a second time.
  // It loads on the loop's next turn, so the game can be on the first frame the loop draws.
  std::weak_ptr<rt::DisplayObject> weak = weak_from_this();
  loader_->onLoaded([weak](const std::shared_ptr<rt::Module>& module) {
    auto self = weak.lock();
    if (!self) return;
    if (auto handler = static_cast<LocalLoader&>(*self).onComplete_) handler(module);
  });
  loader_->onError([weak](const rt::ModuleLoadError& error) {
    auto self = weak.lock();
    if (!self) return;
    if (auto handler = static_cast<LocalLoader&>(*self).onIoError_) handler(error.text);
  });
  rt::ModuleLoader::Options options;
  options.parent = std::static_pointer_cast<rt::Container>(shared_from_this());
  options.errorSink = uncaughtErrors_;
  options.onFrameRate = [weak](double frameRate) {
    auto self = weak.lock();
    if (!self) return;
    if (auto handler = static_cast<LocalLoader&>(*self).onFrameRate_) handler(frameRate);
  };
  // A downloaded module's signature holds for the very bytes that run.
  options.check = DownloadedFiles::loadCheck(path.string());
  loader_->load(path, std::move(options));
}

void LocalLoader::unloadAndStop() {
  generation_.renew();
  if (loader_) loader_->unload();
}

}  // namespace shell
