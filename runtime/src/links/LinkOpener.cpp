#include "rt/links/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "rt/core/Log.h"

extern char** environ;

namespace rt {

namespace {

constexpr const char* TAG = "links";

// The child starts with default signal handling and nothing blocked, whatever this process set up
// (an ignored SIGPIPE would otherwise carry over the exec).
class SpawnAttributes {
public:
  SpawnAttributes() {
    ok_ = posix_spawnattr_init(&attr_) == 0;
    if (!ok_) return;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&attr_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return ok_ ? &attr_ : nullptr; }

private:
  posix_spawnattr_t attr_;
  bool ok_ = false;
};

void reapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    logWarning(TAG, std::string("cannot watch the opener process: ") + e.what());
  }
}

}  // namespace

LinkOpener::~LinkOpener() = default;

bool isOpenableUrl(std::string_view url) { return !url.empty() && url.front() != '-'; }

bool LinkOpener::open(const std::string& url) {
  if (url.empty()) {
    logWarning(TAG, "refused to open an empty URL");
    return false;
  }
  if (!isOpenableUrl(url)) {
    logWarning(TAG, "refused to open a URL that starts with '-'");
    return false;
  }
  return launch(url);
}

XdgOpenLinkOpener::XdgOpenLinkOpener(std::string program) : program_(std::move(program)) {}

bool XdgOpenLinkOpener::launch(const std::string& url) {
  std::string program = program_;
  std::string argument = url;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  SpawnAttributes attributes;
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
  if (rc != 0) {
    logWarning(TAG, "cannot start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  reapInBackground(pid);
  return true;
}

}  // namespace rt
