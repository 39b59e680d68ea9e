#pragma once
// Reading the attributes of menu documents: texts with their defaults, numbers and colours that fall
// back to the default when missing or unreadable. Pure functions; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace shell::menuxml {

// A finite decimal number that fills the whole text; nothing otherwise.
std::optional<double> parseNumber(std::string_view text);
// "0xRRGGBB" (hexadecimal) or a decimal number; nothing otherwise.
std::optional<std::uint32_t> parseColor(std::string_view text);

std::string text(const pugi::xml_node& node, const char* name, const std::string& fallback);
bool has(const pugi::xml_node& node, const char* name);
double number(const pugi::xml_node& node, const char* name, double fallback);
std::uint32_t color(const pugi::xml_node& node, const char* name, std::uint32_t fallback);

}  // namespace shell::menuxml
