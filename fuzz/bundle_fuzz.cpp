// Whole bundles through the reader. Input that starts like a zip archive is read as it is; any other
// input is a text listing of entries ("== name" on its own line, then the entry's bytes up to the next
// such line; "=x name" for bytes written as hex digits), packed here into a stored zip archive, so text
// seeds reach the manifest, the scene and every asset kind.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rt/bundle/BundleLoader.h"
#include "rt/core/Error.h"

namespace {

struct Entry {
  std::string name;
  std::string bytes;
  bool hex = false;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Pairs of hex digits; anything else is skipped, so line breaks may split the digits.
std::string fromHex(std::string_view text) {
  std::string out;
  int high = -1;
  for (char c : text) {
    int digit = hexDigit(c);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      out += char(high * 16 + digit);
      high = -1;
    }
  }
  return out;
}

void put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::vector<Entry> listing(std::string_view text) {
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (line.starts_with("== ") || line.starts_with("=x ")) {
      entries.push_back({std::string(line.substr(3)), {}, line[1] == 'x'});
    } else if (!entries.empty()) {
      entries.back().bytes.append(line);
      if (end != std::string_view::npos) entries.back().bytes += '\n';
    }
  }
  for (Entry& entry : entries)
    if (entry.hex) entry.bytes = fromHex(entry.bytes);
  return entries;
}

std::string storedZip(const std::vector<Entry>& entries) {
  std::string out, directory;
  for (const Entry& entry : entries) {
    const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), entry.bytes.size());
    const std::uint32_t offset = out.size();
    put32(out, 0x04034b50);
    put16(out, 20), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0x21);
    put32(out, crc), put32(out, entry.bytes.size()), put32(out, entry.bytes.size());
    put16(out, entry.name.size()), put16(out, 0);
    out += entry.name;
    out += entry.bytes;
    put32(directory, 0x02014b50);
    put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, 0);
    put16(directory, 0), put16(directory, 0x21);
    put32(directory, crc), put32(directory, entry.bytes.size()), put32(directory, entry.bytes.size());
    put16(directory, entry.name.size()), put16(directory, 0), put16(directory, 0);
    put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
    directory += entry.name;
  }
  const std::uint32_t directoryOffset = out.size();
  out += directory;
  put32(out, 0x06054b50);
  put16(out, 0), put16(out, 0), put16(out, entries.size()), put16(out, entries.size());
  put32(out, directory.size()), put32(out, directoryOffset), put16(out, 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string archive = input.starts_with("PK") ? std::string(input) : storedZip(listing(input));
  // Small limits, so a listing cannot make one run inflate much.
  rt::BundleLimits limits;
  limits.maxBundleBytes = 1 << 20;
  limits.maxEntryBytes = 256 << 10;
  try {
    rt::readBundle("fuzz", std::span(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()), limits);
  } catch (const rt::Error& error) {
    // For whoever writes seeds: why one is refused.
    if (std::getenv("LUMVAR_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", error.what());
  }
  return 0;
}
