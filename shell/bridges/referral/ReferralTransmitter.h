#pragma once
// One install-referral report to one destination: unless the local store ".zamtrans" says the
// destination has accepted it, posts the referral as a form and, on an accepted reply, marks the
// destination there. Made and run by ReferralExtension::run; the reply is handled later on the loop
// and needs nothing of this object. Loop thread only.
#include <string>

namespace rt {
class LocalStore;
}

namespace shell {

class ReferralExtension;

class ReferralTransmitter {
public:
  static constexpr const char* STORE_NAME = ".zamtrans";

  // `store` is the one ".zamtrans" of the run, shared by every destination.
  ReferralTransmitter(ReferralExtension& referral, rt::LocalStore& store, std::string destination,
                      std::string context, std::string endpoint, std::string expectedResponse = "",
                      std::string tagFilter = "");

  std::string destination;
  std::string context;
  std::string endpoint;
  // Empty: any reply counts.
  std::string expectedResponse;
  // Empty: every tag passes.
  std::string tagFilter;

  // Posts the report unless the destination is done or the tag is filtered out.
  void run();

private:
  ReferralExtension& referral_;
  rt::LocalStore& store_;
};

}  // namespace shell
