/*
 * Gives runtime errors an id and the stack trace of the place where they were made, and turns any
 * caught exception into text for the log.
 */
#include "rt/core/Error.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <sstream>

namespace rt {

// Skips two frames, captureStackTrace and this constructor, so that the trace starts at the code
// that made the error.
Error::Error(const std::string& message, int errorId)
    : std::runtime_error(message), errorId_(errorId), stackTrace_(captureStackTrace(2)) {}

Error::~Error() = default;

std::string captureStackTrace(int skipFrames) {
  void* frames[48];
  int count = backtrace(frames, 48);
  std::ostringstream out;
  for (int i = skipFrames; i < count; ++i) {
    Dl_info info{};
    out << "    at ";
    // dladdr finds only symbols in the dynamic symbol table; for other frames the bare address is
    // printed.
    if (dladdr(frames[i], &info) && info.dli_sname) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      out << (status == 0 && demangled ? demangled : info.dli_sname);
      // The demangler allocates its result with malloc. On failure this is null, which free
      // accepts.
      std::free(demangled);
    } else {
      out << frames[i];
    }
    if (info.dli_fname) out << " (" << info.dli_fname << ")";
    out << '\n';
  }
  return out.str();
}

std::string describeException(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    std::string text = "Error #" + std::to_string(e.errorId()) + ": " + e.what();
    if (!e.stackTrace().empty()) text += "\n" + e.stackTrace();
    return text;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace rt
