#pragma once
// The runtime's error type: a message, a number and the stack at the point it was raised.
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
public:
  explicit Error(const std::string& message, int errorId = 0);
  // Out of line so that the vtable, type info and destructor live in the runtime: an error thrown by a
  // code module may be held (as an exception_ptr) after that module is unmapped.
  ~Error() override;

  int errorId() const { return errorId_; }
  // Symbolised frames at construction, one per line.
  const std::string& stackTrace() const { return stackTrace_; }

private:
  int errorId_;
  std::string stackTrace_;
};

// The stack of the caller, one frame per line, symbolised where the dynamic linker can.
std::string captureStackTrace(int skipFrames = 1);

// Readable text of whatever an exception_ptr holds (message and, for rt::Error, the stack).
std::string describeException(const std::exception_ptr& error);

}  // namespace rt
