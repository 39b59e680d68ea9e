// Link addresses: the split into protocol and rest gives the link back, and a redacted address for the
// log keeps no query, fragment or user part of the authority, whatever the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qvgamewrapper/SimpleURL.h"
#include "rt/net/Http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const shell::SimpleURL url = shell::SimpleURL::parseString(text);
  if (url.toString() != text) std::abort();

  const std::string redacted = rt::redactUrl(text);
  if (redacted.size() > text.size() || redacted.find_first_of("?#") != std::string::npos) std::abort();
  // An address with an authority: "scheme://" before any path, query or fragment.
  if (auto scheme = text.find("://"); scheme != std::string::npos && text.find_first_of("/?#") > scheme) {
    const std::size_t authorityEnd = redacted.find('/', scheme + 3);
    const std::string authority = redacted.substr(scheme + 3, authorityEnd == std::string::npos
                                                                  ? std::string::npos
                                                                  : authorityEnd - scheme - 3);
    if (authority.find('@') != std::string::npos) std::abort();
  }
  if (rt::redactUrl(redacted) != redacted) std::abort();
  return 0;
}
