// An advert feed's text: any text is read as a list of adverts or as unreadable with a reason, never
// a fault; an unreadable feed has no adverts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qvgamewrapper/Advert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const shell::AdvertFeed feed = shell::AdvertFeed::read(text);
  if (!feed.readable && (feed.problem.empty() || !feed.adverts.empty())) std::abort();
  if (feed.readable && !feed.problem.empty()) std::abort();
  return 0;
}
