/*
 * Gathers the referral values, posts them as one form and marks the destination in the store.
 * run() stops early when the mark is there or the tag does not pass; otherwise the mark is set
 * later, in the reply callback, not when the request is sent.
 */
#include "bridges/referral/ReferralTransmitter.h"

#include "bridges/referral/ReferralExtension.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"
#include "rt/net/UriEncode.h"
#include "rt/store/LocalStore.h"

namespace shell {

ReferralTransmitter::ReferralTransmitter(ReferralExtension& referral, rt::LocalStore& store, std::string destinationValue,
                                         std::string contextValue, std::string endpointValue,
                                         std::string expectedResponseValue, std::string tagFilterValue)
    : destination(std::move(destinationValue)),
      context(std::move(contextValue)),
      endpoint(std::move(endpointValue)),
      expectedResponse(std::move(expectedResponseValue)),
      tagFilter(std::move(tagFilterValue)),
      referral_(referral),
      store_(store) {}

void ReferralTransmitter::run() {
  if (store_.get(destination) == true) return;

  const std::string deviceId = referral_.getDeviceID();
  const std::string packageName = referral_.getPackageName();
  const nlohmann::json referral = referral_.getReferral();
  std::string tag = referral_.getReferralTag();
  // The text "null" counts as no tag, so it fails a filter such as "appebee".
  if (tag == "null") tag.clear();
  // Leaves the destination unmarked, so the next run asks for the tag again.
  if (!tagFilter.empty() && tagFilter != tag) return;

  std::string referralData;
  if (referral.is_object())
    if (auto raw = referral.find("raw_referrer"); raw != referral.end() && raw->is_string()) referralData = *raw;

  // The receivers decode these five twice: each value is encoded here and again by the form.
  rt::HttpFields fields{{"package_name", rt::encodeURIComponent(packageName)},
                        {"device_id", rt::encodeURIComponent(deviceId)},
                        {"referral_tag", rt::encodeURIComponent(tag)},
                        {"referral_data", rt::encodeURIComponent(referralData)},
                        {"context", rt::encodeURIComponent(context)}};
  // These pairs are encoded once, by the form, unlike the five above, where "a b" becomes "a%20b"
  // and then "a%2520b". The prefix keeps a pair named "context" apart from the field of that name.
  // The false that getReferral gives without the extension adds nothing.
  if (referral.is_object())
    for (const auto& [key, value] : referral.items())
      fields.emplace_back("ref_" + key, value.is_string() ? value.get<std::string>() : value.dump());

  rt::HttpCallbacks callbacks;
  rt::LocalStore* store = &store_;
  // The transmitter is a temporary that is gone when the reply comes, so the callback copies the
  // texts and holds the store by pointer, not this object. The store must outlive the request.
  callbacks.onReply = [store, destination = destination, expected = expectedResponse](const rt::HttpResponse& response) {
    if (!expected.empty() && response.text() != expected) return;
    store->set(destination, true);
    store->flush();
  };
  // A destination that cannot be reached is tried again at the next start.
  callbacks.onError = [](const rt::HttpError&) {};
  rt::Runtime::current().http().postForm(endpoint, fields, std::move(callbacks));
}

}  // namespace shell
