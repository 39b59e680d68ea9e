/*
 * Sorts an advert address by its text alone, without touching disk or network.
 */
#include "qvgamewrapper/AdvertAddress.h"

#include <algorithm>
#include <cctype>

namespace shell {

bool isWebAddress(const std::string& address) {
  std::string head = address.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.starts_with("http://") || head.starts_with("https://");
}

bool isPackagedName(const std::string& address) {
  if (address.empty() || address.find_first_of(":\\") != std::string::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = address.find('/', start);
    const std::string segment = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The empty check also refuses "/a.png", "ads//a.png" and "ads/", which have an empty first,
    // middle or last segment.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace shell
