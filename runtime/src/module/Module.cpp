#include "rt/module/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include "ModuleImage.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Container.h"

namespace rt {

namespace {
constexpr const char* LOG_TAG = "module";
}

// --- Module: the host's handle.

Module::~Module() { unload(); }

const std::string& Module::sourceName() const { return image_->sourceName; }
const std::string& Module::name() const { return image_->name; }
double Module::frameRate() const { return image_->frameRate; }
const std::shared_ptr<Domain>& Module::domain() const { return image_->domain; }
Module::State Module::state() const { return image_->state; }
const std::string& Module::mappedPath() const { return image_->path; }
const std::string& Module::memfdName() const { return image_->memfdName; }

std::shared_ptr<DisplayObject> Module::root() const { return loaded() ? image_->root : nullptr; }

std::shared_ptr<ClassObject> Module::findClass(const std::string& qualifiedName) const {
  if (!loaded() || !image_->findClass) return nullptr;
  std::shared_ptr<ClassObject> found;
  try {
    DomainScope scope(image_->domain);
    image_->findClass(qualifiedName.c_str(), &found);
  } catch (...) {
    logError(LOG_TAG, image_->prefix() + "qv_module_find_class(" + qualifiedName +
                          ") failed: " + describeException(std::current_exception()));
    return nullptr;
  }
  return found;
}

void Module::setErrorSink(Domain::ErrorSink sink) { image_->setErrorSink(std::move(sink)); }

void Module::unload() { image_->unloadLogically(); }

// --- Image: the mapping and its unload steps.

Module::Image::~Image() {
  // Normally the last reference is the finished unmap task. Reaching here still mapped means the
  // loop went away first (the runtime is shutting down): finish without the loop, or leave the code
  // mapped when something of it is still alive.
  if (state == State::Loaded) {
    state = State::Unloading;
    if (domain) domain->kill();
  }
  if (state != State::Unloading) {
    // A load that failed before or at the mapping leaves only its memory file.
    if (state == State::Closed && fd >= 0) ::close(fd);
    return;
  }
  tearDown();
  if (domain && domain->tagCount() > 0) {
    logError(LOG_TAG, prefix() + std::to_string(domain->tagCount()) +
                          " registrations of its code are still alive at shutdown; its code stays mapped");
    state = State::Leaked;
    return;
  }
  close();
}

void Module::Image::setErrorSink(Domain::ErrorSink sink) {
  if (!domain) return;
  if (!sink) {
    domain->setErrorSink(nullptr);
    return;
  }
  // The host's sink runs in the host's domain, not in the failing module's: what it makes (a log
  // line on the display) must not be purged with the module.
  domain->setErrorSink([sink = std::move(sink), tag = DomainTag()](const std::exception_ptr& error) {
    if (!tag.alive()) {
      logError(LOG_TAG, "uncaught error of a module whose host is gone: " + describeException(error));
      return;
    }
    DomainScope scope(tag.domain());
    sink(error);
  });
}

void Module::Image::unloadLogically() {
  if (state != State::Loaded) return;
  state = State::Unloading;
  if (domain) {
    domain->kill();
    if (Runtime* runtime = Runtime::currentOrNull()) runtime->purgeDomain(*domain);
  }
  if (root) root->removeFromParent();
  schedule();
}

void Module::Image::schedule() {
  Runtime* runtime = Runtime::currentOrNull();
  if (!runtime) {
    // No loop to wait for: nothing of the module can be on the stack of a caller without a runtime.
    unmapStep();
    return;
  }
  // Posted from the system domain: the module's own domain is dead and its work is dropped.
  DomainScope scope(runtime->systemDomain());
  runtime->loop().post([self = shared_from_this()] { self->unmapStep(); });
}

void Module::Image::tearDown() {
  if (tornDown) return;
  tornDown = true;
  root.reset();
  if (entered && teardown) {
    try {
      DomainScope scope(domain);
      teardown();
    } catch (...) {
      logError(LOG_TAG, prefix() + "qv_module_teardown failed: " + describeException(std::current_exception()));
    }
  }
  if (domain) domain->setErrorSink(nullptr);
}

void Module::Image::unmapStep() {
  if (state != State::Unloading) return;
  tearDown();
  if (domain) {
    // Whatever the module registered after its logical unload (from the rest of its own call, or in
    // teardown) goes now, and so do its callbacks and script members held by others.
    if (Runtime* runtime = Runtime::currentOrNull()) runtime->purgeDomain(*domain);
    domain->releaseBound();
    if (std::size_t alive = domain->tagCount(); alive > 0) {
      if (++unmapAttempts <= UNMAP_TURNS) {
        schedule();
        return;
      }
      logError(LOG_TAG, prefix() + std::to_string(alive) +
                            " registrations of its code are still alive (display objects, listeners, "
                            "timers or callbacks held elsewhere); its code stays mapped");
      state = State::Leaked;
      return;
    }
  }
  close();
}

void Module::Image::close() {
  state = State::Closed;
  if (handle) {
    if (dlclose(handle) != 0) logError(LOG_TAG, prefix() + "dlclose failed: " + dlerror());
    handle = nullptr;
    // The fd is still open, so the path still names the same file.
    if (void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(again);
      logError(LOG_TAG, prefix() + "still mapped after dlclose (a unique or nodelete symbol?)");
      state = State::Leaked;
    }
  }
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace rt
