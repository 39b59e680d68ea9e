/*
 * Reads attribute values in two layers: parsers that take the whole text or give nothing, and
 * readers by name that put in the caller's fallback. An attribute that is present but empty still
 * counts for text, which returns "", while number and color fall back.
 */
#include "qvgamewrapper/menu/MenuXml.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace shell::menuxml {

std::optional<double> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  // The end check refuses "12px" and also "5 " with its trailing space, though strtod skips
  // leading spaces and " 5" reads as 5.
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  // strtod reads hexadecimal and "inf" too; a menu number is decimal.
  if (copy.find_first_of("xXnN") != std::string::npos) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parseColor(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string digits(text.substr(2));
    if (digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return std::nullopt;
    // The mask drops anything above the three colour bytes: "0xFF336699" gives 0x336699.
    return static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)) & 0xFFFFFFu;
  }
  auto value = parseNumber(text);
  // The range check comes before the cast because converting a double that does not fit is
  // undefined. A fraction is cut off, and "16711680" gives 0xFF0000.
  if (!value || *value < 0 || *value > 4294967295.0) return std::nullopt;
  return static_cast<std::uint32_t>(*value) & 0xFFFFFFu;
}

bool has(const pugi::xml_node& node, const char* name) { return static_cast<bool>(node.attribute(name)); }

std::string text(const pugi::xml_node& node, const char* name, const std::string& fallback) {
  pugi::xml_attribute attribute = node.attribute(name);
  return attribute ? std::string(attribute.value()) : fallback;
}

double number(const pugi::xml_node& node, const char* name, double fallback) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  return parseNumber(attribute.value()).value_or(fallback);
}

std::uint32_t color(const pugi::xml_node& node, const char* name, std::uint32_t fallback) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  return parseColor(attribute.value()).value_or(fallback);
}

}  // namespace shell::menuxml
