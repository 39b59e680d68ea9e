#pragma once
// The partner's device identifier and the app's package name, read on every call. Held by
// ShellServices; loop thread only. The null bridge answers as a device without the extension.
#include <string>

namespace shell {

class IXido {
public:
  virtual ~IXido() = default;
  virtual std::string getXIDO() = 0;
  virtual std::string getPackageName() = 0;
};

class NullXido : public IXido {
public:
  std::string getXIDO() override { return "unknown"; }
  std::string getPackageName() override { return "unknown"; }
};

}  // namespace shell
