#include "LazyLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rt {

namespace {

// One thread that opens queued libraries in turn. The dynamic loader lets one thread load at a
// time, so a second thread would only wait; a later dlopen of the same library, from any thread,
// waits for the load under way and shares its result. What it opens stays open, as the libraries
// opened on the loop thread do.
class Preloader {
public:
  void add(const char* soname) {
    std::lock_guard lock(mutex_);
    queue_.push_back(soname);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_one();
  }

  // Joined when the process ends, so that no load is under way while the libraries' own
  // destructors run.
  ~Preloader() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return done_ || !queue_.empty(); });
      if (queue_.empty()) return;
      const char* soname = queue_.front();
      queue_.pop_front();
      lock.unlock();
      dlopen(soname, RTLD_NOW | RTLD_LOCAL);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<const char*> queue_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

void LazyLibrary::openSoon(const char* soname) {
  static Preloader preloader;
  preloader.add(soname);
}

bool LazyLibrary::open() {
  if (handle_) return true;
  if (tried_) return false;
  tried_ = true;
  // Kept open for the rest of the process: its code may be running on its own threads (audio).
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    error_ = std::string(soname_) + ": " + (reason ? reason : "cannot be opened");
  }
  return handle_ != nullptr;
}

void* LazyLibrary::symbol(const char* name) {
  if (!open()) return nullptr;
  dlerror();
  void* found = dlsym(handle_, name);
  if (!found) error_ = std::string(soname_) + " has no " + name;
  return found;
}

}  // namespace rt
