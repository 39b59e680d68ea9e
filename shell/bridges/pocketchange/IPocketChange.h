#pragma once
// The PocketChange rewards bridge as start-up uses it. Held by ShellServices; loop thread only.
#include <string>

namespace shell {

class IPocketChange {
public:
  virtual ~IPocketChange() = default;
  virtual void init(const std::string& applicationId) = 0;
};

class NullPocketChange : public IPocketChange {
public:
  void init(const std::string&) override {}
};

}  // namespace shell
