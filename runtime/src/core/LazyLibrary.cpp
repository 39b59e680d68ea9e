#include "LazyLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace rt {

namespace {

// One thread that opens queued libraries in turn, and prepares each as its first user would. The
// dynamic loader lets one thread load at a time, so a second thread would only wait. What it opens
// stays open, as the libraries opened on the loop thread do.
class Preloader {
public:
  void add(const char* soname, LazyLibrary::Prepare prepare) {
    std::lock_guard lock(mutex_);
    queue_.push_back({soname, prepare});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_all();
  }

  // Returns once the library is neither waiting nor being loaded and prepared here.
  void waitFor(const char* soname) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] {
      if (current_ && std::strcmp(current_, soname) == 0) return false;
      return std::none_of(queue_.begin(), queue_.end(), [&](const Job& j) { return std::strcmp(j.soname, soname) == 0; });
    });
  }

  // Joined when the process ends, so that no load is under way while the libraries' own
  // destructors run.
  ~Preloader() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

private:
  struct Job {
    const char* soname;
    LazyLibrary::Prepare prepare;
  };

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return done_ || !queue_.empty(); });
      if (queue_.empty()) return;
      const Job job = queue_.front();
      queue_.pop_front();
      current_ = job.soname;
      lock.unlock();
      if (void* handle = dlopen(job.soname, RTLD_NOW | RTLD_LOCAL); handle && job.prepare) job.prepare(handle);
      lock.lock();
      current_ = nullptr;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  const char* current_ = nullptr;
  bool done_ = false;
  std::thread thread_;
};

Preloader& preloader() {
  static Preloader instance;
  return instance;
}

}  // namespace

void LazyLibrary::openSoon(const char* soname, Prepare prepare) { preloader().add(soname, prepare); }

bool LazyLibrary::open() {
  if (handle_) return true;
  if (tried_) return false;
  tried_ = true;
  // A load started beside the start-up ends first, with what it prepares.
  preloader().waitFor(soname_);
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
