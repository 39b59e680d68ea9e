#include <string>
#include <string_view>

#include "rt/net/HttpTransport.h"
#include "rt/text/TextUtil.h"

namespace rt {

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
