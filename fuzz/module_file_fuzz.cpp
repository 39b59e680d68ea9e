// The size check of a code module's bytes before they are mapped. Input that starts like an ELF file
// is taken as it is; any other input is hex digits (everything else skipped, "#" to the end of its
// line a comment), so text seeds can hold the headers. Any bytes are passed or refused with a reason, never read past their end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "rt/module/ModuleFileCheck.h"

namespace {
int hexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  if (size >= 4 && std::memcmp(data, "\x7f" "ELF", 4) == 0) {
    bytes.assign(data, data + size);
  } else {
    int high = -1;
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == '#') {
        while (i < size && data[i] != '\n') ++i;
        continue;
      }
      const int digit = hexDigit(data[i]);
      if (digit < 0) continue;
      if (high < 0) {
        high = digit;
      } else {
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
        high = -1;
      }
    }
  }
  // Exactly sized, so a read past the end is seen.
  std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
  exact.shrink_to_fit();
  rt::moduleFileTruncation(exact.data(), exact.size());
  return 0;
}
