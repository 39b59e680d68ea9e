#include "rt/module/ModuleLoader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "ModuleImage.h"
#include "rt/module/ModuleFileCheck.h"
#include "rt/core/Error.h"
#include "rt/core/Files.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Container.h"

namespace rt {

namespace {

constexpr const char* LOG_TAG = "module";
// memfd names are limited to 249 bytes; the rest of the source name is of no use in /proc/self/maps.
constexpr std::size_t MEMFD_NAME_SOURCE_CHARS = 160;

// The module lives in a sealed memory file: nothing can change the code once it is mapped, and every
// load is a distinct file, so the dynamic linker maps each one separately with its own statics.
int createMemfd(const std::string& name, std::string& error) {
  int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) error = std::string("memfd_create: ") + std::strerror(errno);
  return fd;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size, std::string& error) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::string("writing the memory file: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies a file into the memory file inside the kernel (sendfile), without the bytes passing through
// this process's memory; `size` is what was copied. `readError` tells a file that cannot be read
// from a memory file that cannot be written.
bool copyFileInto(int fd, const std::filesystem::path& path, std::size_t& size, std::string& error, bool& readError) {
  readError = true;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return error = "no such file", false;
  if (std::filesystem::is_directory(status)) return error = "is a directory", false;
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return error = std::strerror(errno), false;
  size = 0;
  bool ok = true;
  for (;;) {
    ssize_t n = ::sendfile(fd, in, nullptr, 1 << 20);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EINVAL || errno == ENOSYS) && size == 0) {
      // A file sendfile cannot read (a pipe, some special files): through a small buffer instead.
      std::uint8_t buffer[65536];
      for (;;) {
        ssize_t r = ::read(in, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
          error = std::strerror(errno);
          ok = false;
          break;
        }
        if (r == 0) break;
        if (!writeAll(fd, buffer, static_cast<std::size_t>(r), error)) {
          readError = false;
          ok = false;
          break;
        }
        size += static_cast<std::size_t>(r);
      }
      break;
    }
    if (n < 0) {
      error = std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(in);
  return ok;
}

bool seal(int fd, std::string& error) {
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0) return true;
  error = std::string("sealing the memory file: ") + std::strerror(errno);
  return false;
}

// dlsym on a local handle also searches the module's dependencies; an entry point counts only when
// the module itself defines it.
void* ownSymbol(void* handle, const std::string& path, const char* name) {
  void* symbol = dlsym(handle, name);
  if (!symbol) return nullptr;
  Dl_info info{};
  if (!dladdr(symbol, &info) || !info.dli_fname || path != info.dli_fname) return nullptr;
  return symbol;
}

}  // namespace

struct ModuleLoader::Pending {
  ModuleLoader* owner;
  bool cancelled = false;
  std::string sourceName;
  std::optional<std::filesystem::path> path;
  std::vector<std::uint8_t> bytes;
  Options options;
  // The domain that asked for the load: the module's error sink runs in it.
  DomainTag caller{};
};

ModuleLoader::ModuleLoader(Runtime& runtime) : runtime_(runtime) {}

ModuleLoader::~ModuleLoader() { unload(); }

void ModuleLoader::onLoaded(LoadedHandler handler) {
  onLoaded_ = std::move(handler);
  onLoadedTag_ = DomainTag();
}

void ModuleLoader::onError(ErrorHandler handler) {
  onError_ = std::move(handler);
  onErrorTag_ = DomainTag();
}

void ModuleLoader::load(const std::filesystem::path& path, Options options) {
  auto pending = std::make_shared<Pending>(Pending{this, false, path.filename().string(), path, {}, std::move(options)});
  start(std::move(pending));
}

void ModuleLoader::loadBytes(std::vector<std::uint8_t> bytes, std::string sourceName, Options options) {
  auto pending = std::make_shared<Pending>(
      Pending{this, false, std::move(sourceName), std::nullopt, std::move(bytes), std::move(options)});
  start(std::move(pending));
}

void ModuleLoader::start(std::shared_ptr<Pending> pending) {
  unload();
  pending_ = pending;
  DomainScope scope(runtime_.systemDomain());
  runtime_.loop().post([pending = std::move(pending)] { run(pending); });
}

void ModuleLoader::unload() {
  if (pending_) {
    pending_->cancelled = true;
    pending_->owner = nullptr;
    pending_.reset();
  }
  if (auto module = std::move(module_)) module->unload();
}

void ModuleLoader::fail(const std::shared_ptr<Pending>& pending, ModuleLoadError error) {
  ModuleLoader* owner = pending->owner;
  pending->cancelled = true;
  pending->owner = nullptr;
  if (!owner) return;
  owner->pending_.reset();
  // Copied: the handler may destroy the loader.
  auto handler = owner->onError_;
  auto tag = owner->onErrorTag_;
  if (!handler) {
    logError(LOG_TAG, error.text);
    return;
  }
  tag.invoke([&] { handler(error); });
}

void ModuleLoader::run(const std::shared_ptr<Pending>& pending) {
  if (pending->cancelled) return;
  const std::string prefix = "module " + pending->sourceName + ": ";
  using Kind = ModuleLoadError::Kind;

  Runtime& runtime = pending->owner->runtime_;
  auto image = std::make_shared<Module::Image>();
  image->state = Module::State::Closed;  // nothing to undo until something is mapped
  image->sourceName = pending->sourceName;
  image->name = pending->sourceName;
  image->domain = Domain::create("module " + pending->sourceName, runtime.systemDomain());
  {
    // The sink's domain is the one that asked for the load.
    DomainScope scope(pending->caller.domain());
    image->setErrorSink(pending->options.errorSink);
  }
  image->memfdName = "lumvar-module-" + std::to_string(image->domain->id()) + "-" +
                     pending->sourceName.substr(0, MEMFD_NAME_SOURCE_CHARS);
  std::string why;
  image->fd = createMemfd(image->memfdName, why);
  if (image->fd < 0) return fail(pending, {Kind::Io, prefix + why});
  std::string truncation;
  if (pending->path) {
    std::size_t size = 0;
    bool readError = false;
    if (!copyFileInto(image->fd, *pending->path, size, why, readError)) {
      return fail(pending, {Kind::Io, prefix + (readError ? "cannot read " + pending->path->string() + ": " : "") + why});
    }
    // The headers are checked where the bytes now are.
    if (size > 0) {
      void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, image->fd, 0);
      if (view == MAP_FAILED) return fail(pending, {Kind::Io, prefix + "reading the memory file: " + std::strerror(errno)});
      truncation = moduleFileTruncation(static_cast<const std::uint8_t*>(view), size);
      munmap(view, size);
    }
  } else {
    truncation = moduleFileTruncation(pending->bytes.data(), pending->bytes.size());
    if (truncation.empty() && !writeAll(image->fd, pending->bytes.data(), pending->bytes.size(), why))
      return fail(pending, {Kind::Io, prefix + why});
    pending->bytes = {};
  }
  if (!truncation.empty()) return fail(pending, {Kind::Refused, prefix + truncation});
  if (!seal(image->fd, why)) return fail(pending, {Kind::Io, prefix + why});
  if (pending->options.check) {
    // Checked where the bytes now are and can no longer change: what passes is what runs.
    struct stat info{};
    if (fstat(image->fd, &info) != 0)
      return fail(pending, {Kind::Io, prefix + "reading the memory file: " + std::strerror(errno)});
    const auto size = static_cast<std::size_t>(info.st_size);
    void* view = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, image->fd, 0) : nullptr;
    if (view == MAP_FAILED) return fail(pending, {Kind::Io, prefix + "reading the memory file: " + std::strerror(errno)});
    std::string refusal = pending->options.check({static_cast<const std::uint8_t*>(view), size});
    if (view) munmap(view, size);
    if (!refusal.empty()) return fail(pending, {Kind::Refused, prefix + refusal});
  }
  image->path = "/proc/self/fd/" + std::to_string(image->fd);

  {
    // Static constructors run here, inside the module's domain.
    DomainScope scope(image->domain);
    image->handle = dlopen(image->path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!image->handle) {
    const char* text = dlerror();
    image->domain->kill();
    runtime.purgeDomain(*image->domain);
    return fail(pending, {Kind::Refused, prefix + (text ? text : "dlopen failed")});
  }
  image->state = Module::State::Loaded;

  // From here on a refusal unloads what was mapped (its static constructors may have registered
  // things) through the normal unload steps.
  auto refuse = [&](std::string text) {
    image->unloadLogically();
    fail(pending, {Kind::Refused, prefix + std::move(text)});
  };
  auto cancelledMeanwhile = [&] {
    if (!pending->cancelled) return false;
    image->unloadLogically();
    return true;
  };

  auto info = reinterpret_cast<ModuleInfoFn>(ownSymbol(image->handle, image->path, "qv_module_info"));
  auto createRoot = reinterpret_cast<ModuleCreateRootFn>(ownSymbol(image->handle, image->path, "qv_module_create_root"));
  image->findClass = reinterpret_cast<ModuleFindClassFn>(ownSymbol(image->handle, image->path, "qv_module_find_class"));
  image->teardown = reinterpret_cast<ModuleTeardownFn>(ownSymbol(image->handle, image->path, "qv_module_teardown"));
  for (auto [present, name] : {std::pair{info != nullptr, "qv_module_info"},
                               std::pair{createRoot != nullptr, "qv_module_create_root"},
                               std::pair{image->findClass != nullptr, "qv_module_find_class"},
                               std::pair{image->teardown != nullptr, "qv_module_teardown"}}) {
    if (!present) return refuse(std::string("missing entry point ") + name);
  }

  QvModuleInfo moduleInfo{};
  try {
    DomainScope scope(image->domain);
    info(&moduleInfo);
  } catch (...) {
    return refuse("qv_module_info failed: " + describeException(std::current_exception()));
  }
  if (cancelledMeanwhile()) return;
  if (moduleInfo.abiVersion != MODULE_ABI_VERSION)
    return refuse("ABI version " + std::to_string(moduleInfo.abiVersion) + ", runtime expects " +
                  std::to_string(MODULE_ABI_VERSION));
  if (moduleInfo.name && *moduleInfo.name) image->name = moduleInfo.name;
  image->frameRate = moduleInfo.frameRate;
  image->entered = true;
  if (pending->options.onFrameRate) {
    pending->options.onFrameRate(moduleInfo.frameRate);
    if (cancelledMeanwhile()) return;
  }

  std::shared_ptr<DisplayObject> root;
  try {
    DomainScope scope(image->domain);
    createRoot(&root);
  } catch (...) {
    return refuse("qv_module_create_root failed: " + describeException(std::current_exception()));
  }
  if (cancelledMeanwhile()) return;
  if (!root) return refuse("qv_module_create_root made no root");
  image->root = root;

  if (pending->options.parent) {
    try {
      // The module places itself on the display from here (its added-to-stage handling).
      DomainScope scope(image->domain);
      pending->options.parent->addChild(root);
    } catch (...) {
      return refuse("placing its root failed: " + describeException(std::current_exception()));
    }
    if (cancelledMeanwhile()) return;
  }

  ModuleLoader* owner = pending->owner;
  pending->cancelled = true;
  pending->owner = nullptr;
  owner->pending_.reset();
  auto module = std::shared_ptr<Module>(new Module(image));
  owner->module_ = module;
  auto handler = owner->onLoaded_;
  auto tag = owner->onLoadedTag_;
  if (handler) tag.invoke([&] { handler(module); });
}

}  // namespace rt
