/*
 * Builds the more-games page in two steps. The constructor draws the panel and prepares the
 * address, the web view and the status text, and being added to the stage then starts either the
 * packaged picture or the web load. Web view events drive the rest: a finished load attaches the
 * view over the panel, an error turns the page into a message that closes on a tap, and a location
 * change is let through, handed to the URL handler or taken as a close. Closing only runs the
 * owner's command; removal from the stage leads to dispose, which is final, so a page is used for
 * one showing.
 */
#include "qvgamewrapper/MoreGamesShim.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/SimpleURL.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/text/TextUtil.h"
#include "rt/web/WebViews.h"
#include "ui/ICommand.h"
#include "ui/NoticeText.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "MoreGamesShim";

// The whole address is compared: a page that merely mentions the sentinel somewhere in its own
// address (a query, a path) stays open.
constexpr std::array CLOSE_SENTINELS{"wrapper://close/", "http://wrapper.close/", "http://wrapper.close"};

}  // namespace

// Only one trailing slash is taken off the base, so "B" and "B/" give the same address. With
// platform P, game G and developer D the result is B/v/2/P/G/D/; a developer that is unset or
// "default" leaves out the last segment.
std::string MoreGamesShim::pageAddress(const AppContext& context, const std::string& gameId,
                                       const std::string& baseAddress) {
  std::string base = baseAddress.empty() ? context.moreGamesBaseURL : baseAddress;
  if (base.ends_with('/')) base.pop_back();
  std::string address = base + "/v/" + std::to_string(VERSION) + "/" + context.getPlatformName() + "/" + gameId + "/";
  if (context.developer && *context.developer != "default") address += *context.developer + "/";
  return address;
}

// Lower-cases the whole location and looks for an exact match, so a sentinel followed by a query
// or a longer path is not a close.
bool MoreGamesShim::isCloseSentinel(const std::string& location) {
  const std::string lower = rt::lowerCase(location);
  return std::find(CLOSE_SENTINELS.begin(), CLOSE_SENTINELS.end(), lower) != CLOSE_SENTINELS.end();
}

MoreGamesShim::MoreGamesShim(const rt::Rect& rect, std::shared_ptr<ICommand> closeCmd,
                             std::shared_ptr<AppContext> context, std::string gameId, const std::string& baseAddress,
                             const WebViewMaker& makeWebView)
    : closeCmd_(std::move(closeCmd)), context_(std::move(context)), gameId_(std::move(gameId)) {
  setName("moreGamesShim");
  if (context_) urlHandler_ = context_->urlHandler;
  // Under GPU rendering the content is shifted by the context's offset; the panel keeps clear of it.
  const double offset = QVGameWrapper::renderMode == "gpu" && context_ ? context_->yOffset : 0;
  // The offset is taken from both ends: a rect at y 0 with height 600 and offset 20 gives a panel
  // at y 20 with height 560, leaving 20 free above and below.
  panel_ = {rect.x, rect.y + offset, rect.width, rect.height - 2 * offset};
  graphics().beginFill(PANEL_COLOUR, 1);
  graphics().drawRect(panel_.x, panel_.y, panel_.width, panel_.height);
  graphics().endFill();

  if (context_) address_ = pageAddress(*context_, gameId_, baseAddress);
  textDebug("MoreGames URL: " + address_);

  // Made in local mode too, since the mode is only decided on the stage; there it is never loaded
  // or attached.
  webView_ = makeWebView ? makeWebView() : rt::makeWebView(rt::Runtime::current());
  if (webView_) webView_->setViewport(panel_);

  status_ = makeNoticeField("status", panel_.width);
  // Centred across the panel by its field width; its top edge, not its middle, sits at half the
  // panel's height.
  status_->setPosition(panel_.x + panel_.width / 2 - status_->fieldWidth() / 2, panel_.y + panel_.height / 2);
  addChild(status_);

  // Events aimed at other objects, such as a child, must not start the page, hence the target
  // check.
  addedListener_ = listen(rt::events::ADDED_TO_STAGE, [this](rt::Event& e) {
    if (e.target() == this) onAddedToStage();
  });
}

MoreGamesShim::~MoreGamesShim() { dispose(); }

// Runs once. After a removal disposed_ stays set, so putting the same page back on a stage does
// not start it again.
void MoreGamesShim::onAddedToStage() {
  if (started_ || disposed_) return;
  started_ = true;
  addedListener_.reset();
  removedListener_ = listen(rt::events::REMOVED_FROM_STAGE, [this](rt::Event& e) {
    if (e.target() == this) dispose();
  });
  localMode_ = (context_ && !context_->useMoreGames) || ALSettings::isTrue("loc");
  if (localMode_) {
    startLocal();
  } else {
    startWeb();
  }
  ShellServices::current().gameData->logStat(IGameDataAPI::STAT_MOREGAMES_OPEN);
}

void MoreGamesShim::startLocal() {
  const bool landscape = QVGameWrapper::ORIENTATION == "landscape";
  // Each axis is stretched on its own to the picture's nominal size: a landscape stage of 1280 x
  // 800 gives 1280/1024 = 1.25 across and 800/600 = 1.33 down. The scale applies to the whole
  // page, panel included.
  if (ALSettings::getSetting("stg") == "noScaleForced") {
    if (rt::Stage* s = stage()) {
      setScaleX(s->stageWidth() / (landscape ? 1024.0 : 600.0));
      setScaleY(s->stageHeight() / (landscape ? 600.0 : 1024.0));
    }
  }
  const std::filesystem::path path = AppFiles::resolve(landscape ? LANDSCAPE_PICTURE : PORTRAIT_PICTURE);
  auto data = rt::BitmapData::load(path.string());
  if (!data || data->empty()) {
    // The bare panel stays; the back key still closes it.
    rt::logWarning(LOG_TAG, "the more-games picture " + path.filename().string() + " is missing; the page stays empty");
    return;
  }
  picture_ = rt::make<rt::Bitmap>(data, true);
  // A bitmap takes no pointer events itself; its holder takes the taps on it.
  pictureHolder_ = rt::make<rt::Container>();
  pictureHolder_->setName("moreGamesPicture");
  pictureHolder_->setPosition(panel_.x, panel_.y);
  pictureHolder_->addChild(picture_);
  addChild(pictureHolder_);
  pictureClickListener_ = pictureHolder_->listen(rt::events::CLICK, [this](rt::Event&) { close(); });
}

// Listeners go on before load(), so an event sent during that call is not missed. Without a web
// view the loading text simply stays.
void MoreGamesShim::startWeb() {
  status_->setText(LOADING_TEXT);
  error_ = false;
  if (!webView_) return;
  errorListener_ = webView_->listen(rt::webevents::ERROR, [this](rt::Event& e) {
    onLoadError(static_cast<rt::WebViewErrorEvent&>(e));
  });
  completeListener_ = webView_->listen(rt::webevents::COMPLETE, [this](rt::Event& e) {
    onLoadComplete(static_cast<rt::WebViewCompleteEvent&>(e));
  });
  changingListener_ = webView_->listen(rt::webevents::LOCATION_CHANGING, [this](rt::Event& e) {
    onLocationChanging(static_cast<rt::LocationChangingEvent&>(e));
  });
  webView_->load(address_);
}

// error_ stays set from here on, which keeps a completion that follows from attaching the view
// over the message. The tap listener is added once, however many errors arrive.
void MoreGamesShim::onLoadError(rt::WebViewErrorEvent& event) {
  error_ = true;
  textDebug("load error on more games page.");
  rt::logWarning(LOG_TAG, "the more-games page could not be loaded: " + event.text);
  status_->setText(ERROR_TEXT);
  if (!clickListener_) clickListener_ = listen(rt::events::CLICK, [this](rt::Event&) { close(); });
}

void MoreGamesShim::onLoadComplete(rt::WebViewCompleteEvent& event) {
  textDebug("more games page loaded: " + event.title + " " + event.location);
  rt::Stage* s = stage();
  if (!s || disposed_) return;
  if (webView_) {
    // Only the first completion attaches the view; until then the status text shows. Later pages
    // in the same view no longer come here.
    completeListener_.reset();
    if (!error_) webView_->attach(*s);
  }
}

// The sentinel is tested first, since it also differs from address_ and would otherwise go to the
// URL handler. Only the page's exact own address loads in the view; any other location is
// cancelled, even when there is no handler to take it.
void MoreGamesShim::onLocationChanging(rt::LocationChangingEvent& event) {
  if (isCloseSentinel(event.location)) {
    event.cancel();
    close();
    return;
  }
  if (event.location != address_) {
    event.cancel();
    if (urlHandler_) urlHandler_->handleURL(SimpleURL::parseString(event.location));
  }
}

void MoreGamesShim::close() {
  // The command removes this page from the stage, which disposes it: keep it alive until the call ends.
  auto keep = shared_from_this();
  // The local copy keeps the command alive while it runs, even if closing drops the page's other
  // references.
  if (auto cmd = closeCmd_) cmd->execute();
}

// Reached from removal and again from the destructor, so a second call does nothing. The listeners
// go before the view is stopped, so stopping cannot call back into a page that is being taken
// down; moving the view out leaves webView_ null.
void MoreGamesShim::dispose() {
  if (disposed_) return;
  disposed_ = true;
  addedListener_.reset();
  removedListener_.reset();
  clickListener_.reset();
  pictureClickListener_.reset();
  if (pictureHolder_) pictureHolder_->setMouseEnabled(false);
  errorListener_.reset();
  completeListener_.reset();
  changingListener_.reset();
  if (auto view = std::move(webView_)) {
    view->stop();
    view->detach();
  }
}

std::shared_ptr<rt::DisplayObject> MoreGamesShimFactory::makeMoreGamesPage(const rt::Rect& rect,
                                                                           std::shared_ptr<ICommand> closeCmd,
                                                                           std::shared_ptr<AppContext> context,
                                                                           const std::string& gameId,
                                                                           const std::string& baseAddress) {
  // An empty makeWebView_ is passed on as it is, and the constructor then falls back to the
  // runtime's own view.
  return rt::make<MoreGamesShim>(rect, std::move(closeCmd), std::move(context), gameId, baseAddress, makeWebView_);
}

}  // namespace shell
