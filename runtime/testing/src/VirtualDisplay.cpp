#include "rt/testing/VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace rt::testing {

VirtualDisplay::VirtualDisplay(const std::string& screen) {
  // Closed on exec, so that a server started at the same time by another thread does not keep this
  // pipe open and leave the read below waiting for an answer that never comes.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string geometry = screen + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFD, 0);
    const std::string fd = std::to_string(fds[1]);
    // Without -noreset the server resets whenever its last client leaves, and a client connecting
    // in that moment is turned away: the program under test and the tools that look at its window
    // come and go.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
           geometry.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its number once it accepts connections; a server that fails closes the pipe.
  std::string number;
  char c;
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void VirtualDisplay::exportToEnvironment() const {
  if (started()) ::setenv("DISPLAY", name_.c_str(), 1);
}

}  // namespace rt::testing
