#include "rt/links/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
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

XdgOpenLinkOpener::XdgOpenLinkOpener(std::string program, Loop* loop) : program_(std::move(program)), loop_(loop) {
  if (loop_) loop_->addSource(this);
}

XdgOpenLinkOpener::~XdgOpenLinkOpener() {
  if (loop_) loop_->removeSource(this);
  // Those still running are left to end by themselves; only their exit status is not collected.
  reapEnded();
}

void XdgOpenLinkOpener::poll() {
  if (!children_.empty()) reapEnded();
}

void XdgOpenLinkOpener::reapEnded() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    return got != 0;  // reaped, or no longer ours to wait for
  });
}

bool XdgOpenLinkOpener::launch(const std::string& url) {
  std::string program = program_;
  std::string argument = url;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  SpawnAttributes attributes;
  reapEnded();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
  if (rc != 0) {
    logWarning(TAG, "cannot start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

}  // namespace rt
