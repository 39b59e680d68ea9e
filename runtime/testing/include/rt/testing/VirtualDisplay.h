#pragma once
// A virtual X server (Xvfb) that the test or bench owning this object starts and stops: the server
// picks a free display number itself and reports it (-displayfd), so servers started at the same
// time by other processes never race for one. Not copyable; stopped when destroyed.
#include <sys/types.h>

#include <string>

namespace rt::testing {

class VirtualDisplay {
public:
  // A screen of the size given ("WIDTHxHEIGHT", 24 bits a pixel). started() is false when Xvfb is
  // not installed or did not come up.
  explicit VirtualDisplay(const std::string& screen = "1280x800");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool started() const { return !name_.empty(); }
  // The value for DISPLAY (":N"); empty when not started.
  const std::string& name() const { return name_; }
  // The server's process, for a test that ends it itself to see the display go away.
  pid_t pid() const { return pid_; }
  // Points DISPLAY at this server for the rest of the process.
  void exportToEnvironment() const;

private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace rt::testing
