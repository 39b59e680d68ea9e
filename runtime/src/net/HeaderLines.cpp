/*
 * Builds up a response's header list from raw header lines, one per call.
 */
#include <string>
#include <string_view>

#include "rt/net/HttpTransport.h"

namespace rt {

namespace {
std::string trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}
}  // namespace

void takeHeaderLine(HttpResponse& response, std::string_view line) {
  if (line.starts_with("HTTP/")) {
    // A new status line starts another reply, for instance after a redirect, so what the previous
    // one left is dropped.
    response.headers.clear();
    response.body.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
}

}  // namespace rt
