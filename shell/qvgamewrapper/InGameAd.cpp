/*
 * Fetches a list of adverts and shows them as a banner in one container placed near the bottom of
 * the stage's child order. loadAndShowAd builds the container, then either fills it from the
 * CPMStar SDK or requests a feed, whose reply builds the rotator. A first feed that fails or is
 * empty leads to one request for the context's local list. Hiding and showing only move the
 * container off and on the stage, while shutdownAd ends the banner for good.
 */
#include "qvgamewrapper/InGameAd.h"

#include <algorithm>

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AdvertAddress.h"
#include "qvgamewrapper/AdvertRotator.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/adservices/CPMStarSdk.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/net/UriEncode.h"
#include "rt/text/TextUtil.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "InGameAd";
// Authored stage sizes that the "noScaleForced" stage is scaled against.
constexpr double AUTHORED_LONG = 1024;
constexpr double AUTHORED_SHORT = 600;

}  // namespace

// A null http selects the runtime's own. The stage and http are kept as bare pointers, so both
// must outlive their use here.
InGameAd::InGameAd(rt::Stage& stage, std::shared_ptr<AppContext> context, std::string gameId, rt::Http* http)
    : gameId(std::move(gameId)),
      stage_(&stage),
      context_(std::move(context)),
      http_(http ? http : &rt::Runtime::current().http()) {}

InGameAd::~InGameAd() = default;

void InGameAd::loadAndShowAd(int x, int y) {
  if (disposed_ || started_ || !stage_) return;
  started_ = true;
  double scaleX = 1, scaleY = 1;
  // Each axis scales on its own: a 2048 x 900 landscape stage gives 2 and 1.5, so a banner asked
  // for at (100, 100) lands at (200, 150). Portrait swaps the authored sides.
  if (ALSettings::getSetting("stg") == "noScaleForced") {
    const bool landscape = QVGameWrapper::ORIENTATION == "landscape";
    scaleX = stage_->stageWidth() / (landscape ? AUTHORED_LONG : AUTHORED_SHORT);
    scaleY = stage_->stageHeight() / (landscape ? AUTHORED_SHORT : AUTHORED_LONG);
  }
  container_ = rt::make<rt::Container>();
  container_->setName("inGameAd");
  container_->setPosition(x * scaleX, y * scaleY);
  container_->setScaleX(scaleX);
  container_->setScaleY(scaleY);

  // This branch requests no feed and makes no rotator, so showNextAd has nothing to advance.
  if (QVGameWrapper::instance && QVGameWrapper::instance->useCPMstar) {
    textDebug("Showing CPMstar Ad");
    const int firstId = ALSettings::getWholeNumber("cpa").value_or(9451);
    const int secondId = ALSettings::getWholeNumber("cpb").value_or(4442);
    container_->addChild(CPMStarSdk::loadAd(*stage_, *container_, firstId, secondId));
    putOnStage();
  } else if (context_) {
    // The id is appended with "&", so inGameAdURL must already contain a query; encoding keeps
    // characters such as "&" in the id from splitting it.
    requestFeed(context_->useMoreGames ? context_->inGameAdURL + "&g=" + rt::encodeURIComponent(gameId)
                                       : context_->localAdURL);
  }
  loading_ = true;
  // Overrides a hideAd made before this call; one made afterwards holds while the feed loads.
  visible_ = true;
}

void InGameAd::requestFeed(const std::string& address) {
  feedRequests_.push_back(address);
  // The callbacks hold a bare this and may run after the banner is gone, so each tests alive
  // before touching a member.
  rt::LifeGuard::Watch alive = lifeGuard_.watch();
  if (rt::isWebAddress(address)) {
    rt::HttpCallbacks callbacks;
    callbacks.onReply = [this, alive](const rt::HttpResponse& response) {
      if (!alive) return;
      // Let go before the feed is handled, because handling it may start the fallback, which
      // assigns request_ again.
      request_.release();
      feedArrived(response.text());
    };
    callbacks.onError = [this, alive](const rt::HttpError& error) {
      if (!alive) return;
      request_.release();
      feedFailed(error.message);
    };
    request_ = rt::ScopedRequest(*http_, http_->get(address, std::move(callbacks)));
  } else if (isPackagedName(address)) {
    AppFiles::readTextAsync(AppFiles::resolve(address), [this, alive](const AppFiles::ReadResult& read) {
      if (!alive) return;
      if (read.text) {
        feedArrived(*read.text);
      } else {
        feedFailed(read.error);
      }
    });
  } else {
    // Failed on a later turn, like any other request.
    rt::Runtime::current().loop().post([this, alive, address] {
      if (alive) feedFailed(address + " is neither a web address nor a packaged file");
    });
  }
}

// The flag is set before the request, so a second failure or empty list ends the search instead of
// looping.
void InGameAd::requestFallback() {
  fallbackRequested_ = true;
  if (context_) requestFeed(context_->localAdURL);
}

void InGameAd::feedArrived(const std::string& text) {
  if (disposed_) return;
  loading_ = false;
  log("Ad Loaded successfully.");
  AdvertFeed feed = AdvertFeed::read(text);
  // An unreadable list stops here without trying the fallback, unlike an empty one.
  if (!feed.readable) {
    rt::logWarning(LOG_TAG, "the advert list could not be read (" + feed.problem + "); no banner advert is shown");
    return;
  }
  adverts = std::move(feed.adverts);
  if (adverts.empty()) {
    if (fallbackRequested_) {
      rt::logWarning(LOG_TAG, "the advert list has no adverts; no banner advert is shown");
      return;
    }
    loading_ = true;
    requestFallback();
    return;
  }
  log("Creating ad rotator..");
  adRotator = rt::make<AdvertRotator>(adverts, context_ ? context_->urlHandler : nullptr, gameId, http_);
  // A banner hidden while its feed was loading is built hidden: only a later showAd brings it out.
  container_->addChild(adRotator);
  // Counted once when the rotator is built, even if the banner is hidden then.
  ShellServices::current().gameData->logStat(IGameDataAPI::STAT_ADVERT_VIEW);
  if (visible_) showAd();
}

void InGameAd::feedFailed(const std::string& error) {
  if (disposed_ || fallbackRequested_) {
    loading_ = false;
    if (!disposed_) rt::logWarning(LOG_TAG, "the packaged advert list could not be read (" + error + "); no banner advert is shown");
    return;
  }
  log("[ERROR] could not load ad from server. We will load local version.:" + error);
  requestFallback();
}

void InGameAd::hideAd() {
  visible_ = false;
  if (!container_) return;
  log("hidingAd");
  container_->removeFromParent();
}

void InGameAd::showAd() {
  visible_ = true;
  if (!container_) return;
  log("showingAd");
  putOnStage();
}

// Index 1 puts the banner just above the lowest child. The limits differ because an existing child
// can go no higher than count - 1, while an added one may take count: an empty stage gives 0.
void InGameAd::putOnStage() {
  if (!stage_ || !container_) return;
  if (container_->parent() == stage_) {
    stage_->setChildIndex(container_, std::min<std::size_t>(1, stage_->numChildren() - 1));
  } else {
    container_->removeFromParent();
    stage_->addChildAt(container_, std::min<std::size_t>(1, stage_->numChildren()));
  }
}

void InGameAd::showNextAd() {
  if (disposed_) return;
  if (adRotator) adRotator->nextAdvert();
}

// Without a container this only logs, and disposed_ stays false. A packaged read is not held by
// request_, so its late result is turned away by the disposed_ checks in feedArrived and
// feedFailed.
void InGameAd::shutdownAd() {
  textDebug("shutting down ad");
  if (!container_ || disposed_) return;
  container_->removeFromParent();
  request_.reset();
  stage_ = nullptr;
  context_.reset();
  container_.reset();
  disposed_ = true;
  visible_ = false;
  loading_ = false;
  if (adRotator) adRotator->dispose();
}

}  // namespace shell
