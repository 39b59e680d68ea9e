/*
 * Carries one advert from request to close. showAd asks the server for a description,
 * receiveDescription keeps its link and starts the picture, and placePicture puts the container on
 * the stage once that picture has loaded. Until then nothing is added to the stage, so a failed
 * request, an unusable reply or a picture error brings up no advert. The container, its children
 * and link_ serve all showings in turn, and having a parent is what counts as showing.
 */
#include "qvgamewrapper/adservices/QuilmsAdSystem.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/DebugLog.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/adservices/AdServers.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/net/Http.h"
#include "rt/value/Value.h"

namespace shell {

namespace {

rt::Stage* stageOrNull() {
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  return runtime ? &runtime->stage() : nullptr;
}

}  // namespace

std::shared_ptr<QuilmsAdSystem> QuilmsAdSystem::create() {
  // The scheduler exists before the adapter's base part.
  IntersitialAdManager::getInstance();
  // The constructor is private, so make_shared cannot reach it. Shared ownership has to exist
  // before the first showing: without it weak_from_this in loadAndShowAd gives an empty pointer
  // and each reply is dropped.
  std::shared_ptr<QuilmsAdSystem> ad(new QuilmsAdSystem());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

QuilmsAdSystem::QuilmsAdSystem() : IntersitialAdBase(NETWORK_NAME) {
  container_ = rt::make<rt::Container>();
  container_->setName("quilmsAd");
  backdrop_ = rt::make<rt::Container>();
  backdrop_->setName("quilmsBackdrop");
  image_ = rt::make<ImageHolder>();
  image_->setName("quilmsImage");
  closeButton_ = rt::make<ImageHolder>();
  closeButton_->setName("quilmsClose");
  image_->addEventListener(rt::events::CLICK, [this](rt::Event&) { onPictureTap(); });
  closeButton_->addEventListener(rt::events::CLICK, [this](rt::Event&) { closeAd(); });
  // Taps on the backdrop end here: nothing beneath the advert hears them.
  backdrop_->addEventListener(rt::events::CLICK, [](rt::Event& e) { e.stopPropagation(); });
  backdrop_->addEventListener(rt::events::MOUSE_DOWN, [](rt::Event& e) { e.stopPropagation(); });
}

QuilmsAdSystem::~QuilmsAdSystem() { container_->removeFromParent(); }

void QuilmsAdSystem::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  loadAndShowAd();
}

// Runs at the first showing, not in the constructor, because the backdrop is sized from the
// stage's bounds.
void QuilmsAdSystem::setUp() {
  setUp_ = true;
  // The backdrop covers what the stage shows at this moment, measured once.
  rt::Rect content{0, 0, 0, 0};
  if (rt::Stage* stage = stageOrNull()) content = stage->getBounds(stage);
  backdrop_->graphics().beginFill(0x000000, BACKDROP_ALPHA);
  backdrop_->graphics().drawRect(0, 0, content.width, content.height);
  backdrop_->graphics().endFill();
  // Children added later lie higher: the picture covers the backdrop, and the close button stays
  // above both, so a large picture cannot hide it.
  container_->addChild(backdrop_);
  container_->addChild(image_);
  image_->onComplete = [this] { placePicture(); };
  image_->onError = [](const std::string&) { textDebug("error loading ad image"); };
  closeButton_->loadPackaged(CLOSE_BUTTON_PICTURE);
  closeButton_->setPosition(0, 0);
  container_->addChild(closeButton_);
}

void QuilmsAdSystem::loadAndShowAd() {
  if (!setUp_) setUp();
  const std::string url = AdServers::partnerAdBaseURL() + "fullscreen_ad0?" + AdServers::deviceQuery();
  textDebug("ad request:" + url);
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime) return;
  // The reply comes on a later turn. A weak pointer lets the adapter go in the meantime, and the
  // reply is then ignored.
  std::weak_ptr<QuilmsAdSystem> weak = weak_from_this();
  runtime->http().get(url, {.onReply =
                                [weak](const rt::HttpResponse& response) {
                                  if (auto self = weak.lock()) self->receiveDescription(response.text());
                                },
                            .onError = [](const rt::HttpError&) { textDebug("error receiving json data"); }});
}

void QuilmsAdSystem::receiveDescription(const std::string& text) {
  // Whichever request it answers, a reply with a link is the advert to show: two requests in one
  // turn are common (a state's automatic advert and the main menu's), and the later one may have none.
  std::string link;
  std::string image;
  try {
    const nlohmann::json reply = nlohmann::json::parse(text);
    if (!reply.is_object()) throw std::runtime_error("not an object");
    const auto l = reply.find("link");
    if (l == reply.end() || !l->is_string()) throw std::runtime_error("no link");
    link = l->get<std::string>();
    // An empty link means no advert: it returns without a log line and leaves an earlier reply's
    // link and picture in place.
    if (link.empty()) return;
    const auto i = reply.find("image");
    if (i == reply.end() || !i->is_string()) throw std::runtime_error("no image");
    image = i->get<std::string>();
  } catch (const std::exception&) {
    textDebug("error getting needed information from json data");
    return;
  }
  // A reply with a link but no image has returned by now, so it cannot change the link beneath an
  // earlier picture.
  link_ = SimpleURL::parseString(link);
  image_->load(image);
}

void QuilmsAdSystem::placePicture() {
  const auto& picture = image_->content();
  rt::Stage* stage = stageOrNull();
  if (!picture || !stage) return;
  picture->setSmoothing(true);
  const double w = picture->bitmapData()->width();
  const double h = picture->bitmapData()->height();
  const double W = stage->stageWidth();
  const double H = stage->stageHeight();
  textDebug("stageWidth:" + rt::numberToText(W));
  textDebug("stageHeight:" + rt::numberToText(H));
  textDebug("hscale:" + rt::numberToText(W / w));
  textDebug("vscale:" + rt::numberToText(H / h));
  // The smaller ratio keeps the whole picture visible and its proportions intact. On a 960 by 600
  // stage a 500 by 250 picture has ratios 1.92 and 2.4; 1.92 / 1.2 gives a scale of 1.6, so it
  // measures 800 by 400 and is placed at (80, 100).
  const double s = std::min(W / w, H / h) / MARGIN_FACTOR;
  image_->setScaleX(s);
  image_->setScaleY(s);
  image_->setPosition((W - w * s) / 2, (H - h * s) / 2);
  stage->addChild(container_);
}

void QuilmsAdSystem::onPictureTap() {
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (runtime) {
    const std::string report =
        AdServers::partnerAdBaseURL() + "report_action0/?" + AdServers::deviceQuery({{"a", "click"}});
    // Sent without callbacks: opening the link neither waits for the report nor depends on its
    // outcome.
    runtime->http().get(report, {});
  }
  if (link_) {
    textDebug("handling url:" + link_->rest());
    if (QVGameWrapper::ctx && QVGameWrapper::ctx->urlHandler) QVGameWrapper::ctx->urlHandler->handleURL(*link_);
  }
  // Reached with or without a link or a URL handler, so a tap on the picture also takes the advert
  // away.
  closeAd();
}

// Only detaches the container; its children, listeners and link_ stay for the next showing.
void QuilmsAdSystem::closeAd() { container_->removeFromParent(); }

bool QuilmsAdSystem::showing() const { return container_->parent() != nullptr; }

}  // namespace shell
