/*
 * Percent-encodes text byte by byte and joins encoded name and value pairs into a form body, where
 * a bare & or = is therefore a separator.
 */
#include "rt/net/UriEncode.h"

namespace rt {

namespace {
bool unreserved(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')': return true;
    default: return false;
  }
}
}  // namespace

std::string encodeURIComponent(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // A plain char may be negative, and c >> 4 would then index outside HEX. Byte 0xE9 splits into
    // 14 and 9, giving %E9.
    auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 0x0F];
    }
  }
  return out;
}

std::string formEncode(const HttpFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += encodeURIComponent(name);
    out += '=';
    out += encodeURIComponent(value);
  }
  return out;
}

}  // namespace rt
