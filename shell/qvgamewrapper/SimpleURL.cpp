/*
 * Splits a link at its first "://" and joins the parts again, so toString() gives back the link
 * that parseString() took.
 */
#include "qvgamewrapper/SimpleURL.h"

namespace shell {

SimpleURL::SimpleURL(std::optional<std::string> protocol, std::string rest)
    : protocol_(std::move(protocol)), rest_(std::move(rest)) {}

SimpleURL SimpleURL::parseString(const std::string& link) {
  std::size_t at = link.find("://");
  if (at == std::string::npos) return SimpleURL(std::nullopt, link);
  return SimpleURL(link.substr(0, at), link.substr(at + 3));
}

std::string SimpleURL::toString() const { return protocol_ ? *protocol_ + "://" + rest_ : rest_; }

}  // namespace shell
