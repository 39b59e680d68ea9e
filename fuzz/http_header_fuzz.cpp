// Header lines as the transport receives them, one per input line: each is taken or ignored, never a
// fault; a kept header has a name without a colon and neither part starts or ends with blanks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rt/net/HttpTransport.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool trimmed(std::string_view text) { return text.empty() || (!blank(text.front()) && !blank(text.back())); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  rt::HttpResponse response;
  response.body = "left from an earlier answer";
  std::size_t at = 0;
  while (at < input.size()) {
    std::size_t end = input.find('\n', at);
    end = end == std::string_view::npos ? input.size() : end + 1;
    rt::takeHeaderLine(response, input.substr(at, end - at));
    at = end;
  }
  for (const auto& [name, value] : response.headers) {
    if (name.find(':') != std::string::npos || !trimmed(name) || !trimmed(value)) std::abort();
  }
  return 0;
}
