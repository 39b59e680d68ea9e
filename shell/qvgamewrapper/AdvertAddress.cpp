/*
 * Walks the address from slash to slash and refuses it at the first bad segment.
 */
#include "qvgamewrapper/AdvertAddress.h"

namespace shell {

bool isPackagedName(const std::string& address) {
  if (address.empty() || address.find_first_of(":\\") != std::string::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = address.find('/', start);
    const std::string segment = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A leading, trailing or doubled slash gives an empty segment, so "/a" and "a/" fail.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace shell
