// The store links file: any text is either refused or read into links, never a fault.
#include <cstdint>
#include <string>

#include "qvgamewrapper/AppContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  shell::AppContext context;  // desktop: the section the packaged file and the seeds fill
  context.takeDirectLinks(text);
  return 0;
}
