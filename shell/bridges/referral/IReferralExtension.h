#pragma once
// Install-referral reporting and the second device id sent with every statistics request. Held by
// ShellServices; loop thread only. The null bridge answers as a device without the extension.
#include <string>

namespace shell {

class IReferralExtension {
public:
  virtual ~IReferralExtension() = default;
  // Reports the install referral once per destination; the context is the platform name.
  virtual void run(const std::string& context) = 0;
  virtual std::string getDeviceID() = 0;
};

class NullReferralExtension : public IReferralExtension {
public:
  void run(const std::string&) override {}
  std::string getDeviceID() override { return "x0000000-00000000"; }
};

}  // namespace shell
