// on_unanswered_display PROGRAM [ARGUMENTS...]: runs the program with DISPLAY naming a display where
// no X server answers, for tests of a windowed start without one. The display's number is held by a
// virtual X server of this tool's own, so no other server can start there while the program runs,
// and it is named over TCP, where that server does not listen. Exits with the program's status;
// 125 when no virtual X server could be started, 126 when the program could not be run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rt/testing/VirtualDisplay.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: on_unanswered_display PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  const rt::testing::VirtualDisplay holder;
  if (!holder.started()) {
    std::fputs("on_unanswered_display: no virtual X server could be started (package xvfb)\n", stderr);
    return 125;
  }
  const std::string unanswered = "127.0.0.1" + holder.name();
  const pid_t child = fork();
  if (child == 0) {
    ::setenv("DISPLAY", unanswered.c_str(), 1);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(126);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 126;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
