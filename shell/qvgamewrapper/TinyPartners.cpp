/*
 * Fetches partner offers from a native extension and opens their address in the system browser.
 * TinyPartners takes the game's requests and holds the current offer, while the single manager
 * does all native calls, including the address lookup an offer makes for itself. Missing or failed
 * answers become null, false or empty text, so opening falls back to the store page.
 */
#include "qvgamewrapper/TinyPartners.h"

#include <exception>

#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "rt/links/LinkOpener.h"

namespace shell {

using rt::native::NativeValue;

namespace {

TinyPartnersManager* sharedManager = nullptr;

}  // namespace

TinyPartnersManager& TinyPartnersManager::shared() {
  if (!sharedManager) sharedManager = new TinyPartnersManager();
  return *sharedManager;
}

void TinyPartnersManager::reset() {
  // A TinyPartners keeps a reference to this object, so it must not be used after the reset.
  delete sharedManager;
  sharedManager = nullptr;
}

const ShellServices::Registration resetRegistered{"TinyPartnersManager", ShellServices::ResetStage::Managers,
                                                  &TinyPartnersManager::reset};

TinyPartnersManager::TinyPartnersManager() { call("init", NativeValue::array()); }

// A missing extension and a thrown error both give null, so callers test the answer's type before
// reading it.
NativeValue TinyPartnersManager::call(const char* name, NativeValue args) {
  auto native = context_.get();
  if (!native) return nullptr;
  try {
    return native->call(name, args);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::shared_ptr<TinyPartnersOffer> TinyPartnersManager::getOffer() {
  NativeValue answer = call("getOffer", NativeValue::array());
  if (!answer.is_number_integer()) return nullptr;
  // The constructor is private to the manager, which std::make_shared could not reach.
  return std::shared_ptr<TinyPartnersOffer>(new TinyPartnersOffer(answer.get<int>()));
}

bool TinyPartnersManager::offerShown(const TinyPartnersOffer& offer) {
  NativeValue answer = call("offerShown", NativeValue::array({offer.getResourceId()}));
  return answer.is_boolean() && answer.get<bool>();
}

std::string TinyPartnersOffer::getOfferURL() const {
  NativeValue answer = TinyPartnersManager::shared().call("getOfferURL", NativeValue::array({resourceId_}));
  return answer.is_string() ? answer.get<std::string>() : "";
}

// The comma operator logs the line before shared() possibly makes the manager.
TinyPartners::TinyPartners() : tinyManager((textDebug("Creating Tiny Manager"), TinyPartnersManager::shared())) {}

void TinyPartners::showOffer() {
  // Replaces the held offer even when the answer is null, so a stale one is not opened later.
  tinyOffer = tinyManager.getOffer();
  textDebug("showOfferCalled");
  if (tinyOffer) {
    tinyManager.offerShown(*tinyOffer);
  } else {
    textDebug("but its null...");
  }
}

void TinyPartners::executeOffer() {
  // The offer stays held afterwards, so a second call asks for the same offer's address again.
  if (!tinyOffer) tinyOffer = tinyManager.getOffer();
  std::string address;
  if (tinyOffer) {
    textDebug("executeOfferCalled and we got a real url!");
    address = tinyOffer->getOfferURL();
    // An offer without an address still leads the player to the partner game.
    if (address.empty()) textDebug("The offer gave no address, so we use the default.");
  } else {
    textDebug("executeOfferCalled, its null so we use the default.");
  }
  if (address.empty()) address = PARTNER_STORE_PAGE;
  textDebug("URL to open:" + address);
  rt::openExternal(address);
}

}  // namespace shell
