#pragma once
// A link split into its protocol (the text before the first "://") and the rest.
#include <optional>
#include <string>

namespace shell {

class SimpleURL {
public:
  SimpleURL(std::optional<std::string> protocol, std::string rest);

  // Without "://" the protocol is absent and the rest is the whole link.
  static SimpleURL parseString(const std::string& link);

  const std::optional<std::string>& protocol() const { return protocol_; }
  const std::string& rest() const { return rest_; }
  // protocol + "://" + rest; the rest alone when there is no protocol.
  std::string toString() const;

private:
  std::optional<std::string> protocol_;
  std::string rest_;
};

}  // namespace shell
