/*
 * Small text helpers that lower-case byte by byte, trim blanks from both ends, and recognise web
 * addresses by their scheme prefix alone.
 */
#include "rt/text/TextUtil.h"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

constexpr std::string_view BLANKS = " \t\r\n\f\v";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
           return p == std::tolower(static_cast<unsigned char>(c));
         });
}

}  // namespace

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The result points into the caller's characters, so it must not outlive them.
std::string_view trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(BLANKS);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(BLANKS) - begin + 1);
}

bool isWebAddress(std::string_view address) {
  return startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://");
}

}  // namespace rt
