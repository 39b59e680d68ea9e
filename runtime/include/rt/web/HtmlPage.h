#pragma once
// What the headless web view reads from a page: its title and its links, taken from the markup as
// data (scripts and styles are skipped, never run). Pure functions over outside input; they accept
// any bytes, malformed markup included, and callable from anywhere.
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct HtmlLink {
  std::string href;  // resolved against the page address
  std::string text;  // the link's text, whitespace collapsed
};

struct HtmlPage {
  std::string title;  // of the first <title>, whitespace collapsed
  std::vector<HtmlLink> links;  // every <a> with a non-empty href, in document order
};

HtmlPage scanHtml(std::string_view html, const std::string& pageUrl);

// A reference resolved against a base address as a browser would (RFC 3986 section 5): an address
// with a scheme stays as it is, "//host", "/path", "?query", "#fragment" and relative paths take what
// they lack from the base, and "." and ".." segments are removed.
std::string resolveUrl(const std::string& base, const std::string& reference);

}  // namespace rt
