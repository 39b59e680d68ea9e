#pragma once
// Percent-encoding of URL components and form bodies. Pure functions; callable from anywhere.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Name/value pairs of a query string or a form body, kept in the order given.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

// Keeps A-Z a-z 0-9 - _ . ! ~ * ' ( ) and writes every other byte of the UTF-8 text as %XX with
// upper-case hex, as ECMAScript's encodeURIComponent does.
std::string encodeURIComponent(std::string_view text);

// "k=v&k2=v2", names and values through encodeURIComponent (so a space is "%20", not "+").
std::string formEncode(const HttpFields& fields);

}  // namespace rt
