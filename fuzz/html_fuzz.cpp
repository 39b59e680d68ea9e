// The web view's page reader and address resolution. The first line is the page address (and a
// reference to resolve against it), the rest the page's markup.
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/web/HtmlPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string url(input.substr(0, newline));
  const std::string_view html = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  rt::HtmlPage page = rt::scanHtml(html, url);
  for (const rt::HtmlLink& link : page.links) rt::resolveUrl(link.href, url);
  rt::resolveUrl(url, url);
  rt::resolveUrl(url, std::string(html.substr(0, 512)));
  return 0;
}
