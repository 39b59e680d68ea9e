/*
 * Reads an advert feed and runs a single banner: fetch the picture, show it, follow the click. The
 * constructor starts loadImage, which takes the web or the packaged route; both end in
 * pictureArrived or pictureFailed, at once for a packaged picture and from an Http callback for a
 * web one. A failure is logged and the advert stays in place without a new picture.
 */
#include "qvgamewrapper/Advert.h"

#include <vector>

#include <pugixml.hpp>

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AdvertAddress.h"
#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/SimpleURL.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/text/TextUtil.h"

namespace shell {

namespace {
constexpr const char* LOG_TAG = "Advert";
}  // namespace

AdvertFeed AdvertFeed::read(const std::string& text) {
  AdvertFeed feed;
  // A server with no adverts for this game may answer nothing at all: that is an empty feed, which
  // falls back to the packaged one like <adverts/>.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    feed.readable = true;
    return feed;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) {
    feed.problem = parsed.description();
    return feed;
  }
  if (!document.document_element()) {
    feed.problem = "no root element";
    return feed;
  }
  feed.readable = true;
  // Elements with other names are passed over; an advert lacking attributes still makes an entry.
  for (const pugi::xml_node node : document.document_element().children("advert"))
    feed.adverts.push_back({node.attribute("id").value(), node.attribute("imageUrl").value(), node.attribute("link").value()});
  return feed;
}

Advert::Advert(const AdvertElement& element, std::shared_ptr<IURLHandler> urlHandler, std::string gameId,
               rt::Http* http)
    : id(element.id),
      imageUrl(element.imageUrl),
      link(element.link),
      gameId(std::move(gameId)),
      urlHandler_(std::move(urlHandler)),
      http_(http ? http : &rt::Runtime::current().http()) {
  setName("advert_" + id);
  setButtonMode(true);
  clickListener_ = addEventListener(rt::events::CLICK, [this](rt::Event&) { onClick(); });
  loadImage();
}

Advert::~Advert() = default;

void Advert::loadImage() {
  const double scale = ALSettings::getNumber("ads").value_or(1);
  setScaleX(scale);
  setScaleY(scale);
  textDebug("loading ad");
  // A request left over from an earlier call is dropped before another starts.
  request_.reset();
  if (rt::isWebAddress(imageUrl)) {
    rt::HttpCallbacks callbacks;
    callbacks.onReply = [this, alive = lifeGuard_.watch()](const rt::HttpResponse& response) {
      // Tested before any member is touched, since `this` may already be gone.
      if (!alive) return;
      // The request has finished, so the handle gives it up.
      request_.release();
      const std::vector<std::uint8_t> bytes(response.body.begin(), response.body.end());
      pictureArrived(rt::BitmapData::decode(bytes, "advert picture"));
    };
    callbacks.onError = [this, alive = lifeGuard_.watch()](const rt::HttpError& error) {
      if (!alive) return;
      request_.release();
      pictureFailed(error.message);
    };
    callbacks.callerWarns = true;
    request_ = rt::ScopedRequest(*http_, http_->get(imageUrl, std::move(callbacks)));
  } else if (isPackagedName(imageUrl)) {
    pictureArrived(rt::BitmapData::load(AppFiles::resolve(imageUrl).string()));
  } else {
    // An address such as "../a.png" ends here without any file being opened.
    pictureFailed("its picture address is neither a web address nor a packaged file");
  }
}

void Advert::pictureArrived(const std::shared_ptr<rt::BitmapData>& data) {
  // Checked before the old picture is removed, so a failed reload leaves the one already shown.
  if (!data || data->empty()) {
    pictureFailed("its picture could not be read");
    return;
  }
  if (picture_) picture_->removeFromParent();
  picture_ = rt::make<rt::Bitmap>(data);
  // Every picture this loader makes is a bitmap, so smoothing always applies.
  picture_->setSmoothing(true);
  addChild(picture_);
}

void Advert::pictureFailed(const std::string& reason) {
  rt::logWarning(LOG_TAG, "advert \"" + id + "\" shows nothing: " + reason);
}

// The click is counted before the link opens, and also when there is no handler.
void Advert::onClick() {
  ShellServices::current().gameData->logStat(IGameDataAPI::STAT_ADVERT_FOLLOW, id);
  if (urlHandler_) urlHandler_->handleURL(SimpleURL::parseString(link));
}

}  // namespace shell
