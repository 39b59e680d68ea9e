#pragma once
// The Appebee bridge's logging switch. Held by ShellServices; loop thread only.
namespace shell {

class IAppebeeExtension {
public:
  virtual ~IAppebeeExtension() = default;
  virtual void setLoggingEnabled(bool enabled) = 0;
};

class NullAppebeeExtension : public IAppebeeExtension {
public:
  void setLoggingEnabled(bool) override {}
};

}  // namespace shell
