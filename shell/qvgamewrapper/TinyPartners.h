#pragma once
// The partner offer for TinyCo's Tiny Village: the game asks for it to be shown and then opened, and the
// offer's address (or, without one, the partner game's store page) opens in the system browser. Made
// by start-up when setting tpa is present; lives for the run. Loop thread only.
#include <memory>
#include <string>

#include "core/NativeExtensions.h"

namespace shell {

class TinyPartnersManager;

// One offer of the partner SDK, known by the resource id the native side handed out. Only the
// manager makes offers.
class TinyPartnersOffer {
public:
  int getResourceId() const { return resourceId_; }
  // Empty when the native side gives no address.
  std::string getOfferURL() const;

private:
  friend class TinyPartnersManager;
  explicit TinyPartnersOffer(int resourceId) : resourceId_(resourceId) {}
  int resourceId_;
};

// The bridge to the native partner-offer extension; one per process (shared()), started at its first
// use. Every call answers nothing when the extension is missing or the call fails.
class TinyPartnersManager {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.tinypartners";
  static constexpr const char* CONTEXT_TYPE = "TinyPartnersExtension";

  static TinyPartnersManager& shared();
  static void reset();

  // Null when there is no offer.
  std::shared_ptr<TinyPartnersOffer> getOffer();
  bool offerShown(const TinyPartnersOffer& offer);

private:
  friend class TinyPartnersOffer;
  TinyPartnersManager();
  rt::native::NativeValue call(const char* name, rt::native::NativeValue args);

  NativeBridgeContext context_{EXTENSION_ID, CONTEXT_TYPE,
                              "Partner offers are not available on this device; the partner game's store page opens instead"};
};

class TinyPartners {
public:
  static constexpr const char* PARTNER_STORE_PAGE =
      "https://play.google.com/store/apps/details?id=com.tinyco.village";

  TinyPartners();

  // The game's "showTinyVillagePromo": fetches the current offer and reports it shown.
  void showOffer();
  // The game's "executeTinyVillagePromo": opens the held offer (fetched first when none is held).
  void executeOffer();

  TinyPartnersManager& tinyManager;
  std::shared_ptr<TinyPartnersOffer> tinyOffer;
};

}  // namespace shell
