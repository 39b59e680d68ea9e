#pragma once
// Small text helpers shared by the runtime, the shell and the game: ASCII case folding, trimming and
// the web-address test. Pure functions; callable from anywhere.
#include <string>
#include <string_view>

namespace rt {

// The text with A-Z turned to a-z; every other byte (UTF-8 included) is kept as it is.
std::string lowerCase(std::string text);

// The text without the blanks (space, tab, CR, LF, form feed, vertical tab) at either end; a view into
// the same characters, so it lives as long as they do.
std::string_view trim(std::string_view text);

// True for an address that starts with "http://" or "https://" in any case ("HTTPS://x" too).
bool isWebAddress(std::string_view address);

}  // namespace rt
