// Percent-encoding: every output byte is an unreserved character or a %XX escape with upper-case hex,
// and decoding the output gives back the input exactly.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "rt/net/UriEncode.h"

namespace {

constexpr const char* UNRESERVED = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()";

int upperHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict: only unreserved characters and upper-case escapes of other bytes; anything else is not the
// encoder's output.
std::optional<std::string> decode(std::string_view encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%') {
      if (i + 2 >= encoded.size()) return std::nullopt;
      int high = upperHexDigit(encoded[i + 1]), low = upperHexDigit(encoded[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      const char byte = char(high * 16 + low);
      if (byte != '\0' && std::strchr(UNRESERVED, byte)) return std::nullopt;  // kept characters stay as they are
      out += byte;
      i += 2;
    } else if (std::strchr(UNRESERVED, c) && c != '\0') {
      out += c;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string encoded = rt::encodeURIComponent(text);
  const std::optional<std::string> decoded = decode(encoded);
  if (!decoded || *decoded != text) std::abort();
  return 0;
}
