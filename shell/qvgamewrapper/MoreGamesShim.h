#pragma once
// The full-screen more-games page: a remote web page in a web view, or a packaged picture in local
// mode, over an opaque panel with a status text. The app controller makes one per opening, puts it on
// the stage (where it starts) and removes it to close it (which disposes it); the page runs the close
// command when it wants to close and hands every other link to the context's URL handler. Loop thread only.
#include <functional>
#include <memory>
#include <string>

#include "qvgamewrapper/IMoreGamesPage.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Geometry.h"
#include "rt/display/TextField.h"
#include "rt/web/WebView.h"

namespace shell {

class AppContext;
class ICommand;
class IURLHandler;

class MoreGamesShim : public rt::Container {
public:
  static constexpr int VERSION = 2;
  static constexpr std::uint32_t PANEL_COLOUR = 0xF3F3F3;
  static constexpr const char* LOADING_TEXT = "Loading...";
  static constexpr const char* ERROR_TEXT =
      "This feature requires an internet connection.\nPlease use your back button to return to the game.";
  static constexpr const char* LANDSCAPE_PICTURE = "moregamesL.jpg";
  static constexpr const char* PORTRAIT_PICTURE = "moregamesP.jpg";

  using WebViewMaker = std::function<std::shared_ptr<rt::WebView>()>;

  // An empty base address means the context's own. Without a maker the run's own web view is used
  // (windowed in a windowed run).
  MoreGamesShim(const rt::Rect& rect, std::shared_ptr<ICommand> closeCmd, std::shared_ptr<AppContext> context,
                std::string gameId, const std::string& baseAddress, const WebViewMaker& makeWebView = nullptr);
  ~MoreGamesShim() override;

  // The address of the page: base, then v/2/platform/game/[developer/].
  static std::string pageAddress(const AppContext& context, const std::string& gameId, const std::string& baseAddress);
  // True for the addresses that close the page, whatever their letter case.
  static bool isCloseSentinel(const std::string& location);

  void dispose();

  const std::string& address() const { return address_; }
  bool localMode() const { return localMode_; }
  bool loadError() const { return error_; }
  const rt::Rect& panelRect() const { return panel_; }
  const std::shared_ptr<rt::TextField>& statusText() const { return status_; }
  // Null once disposed.
  const std::shared_ptr<rt::WebView>& webView() const { return webView_; }
  const std::shared_ptr<rt::Bitmap>& picture() const { return picture_; }

private:
  void onAddedToStage();
  void startLocal();
  void startWeb();
  void onLoadError(rt::WebViewErrorEvent& event);
  void onLoadComplete(rt::WebViewCompleteEvent& event);
  void onLocationChanging(rt::LocationChangingEvent& event);
  void close();

  std::shared_ptr<ICommand> closeCmd_;
  std::shared_ptr<AppContext> context_;
  std::shared_ptr<IURLHandler> urlHandler_;
  std::string gameId_;
  std::string address_;
  rt::Rect panel_;
  std::shared_ptr<rt::WebView> webView_;
  std::shared_ptr<rt::TextField> status_;
  std::shared_ptr<rt::Bitmap> picture_;
  std::shared_ptr<rt::Container> pictureHolder_;
  bool localMode_ = false;
  bool error_ = false;
  bool started_ = false;
  bool disposed_ = false;
  rt::ScopedListener addedListener_;
  rt::ScopedListener removedListener_;
  rt::ScopedListener clickListener_;
  rt::ScopedListener pictureClickListener_;
  rt::ScopedListener errorListener_;
  rt::ScopedListener completeListener_;
  rt::ScopedListener changingListener_;
};

// Makes a MoreGamesShim per opening; main installs it in ShellServices.
class MoreGamesShimFactory : public IMoreGamesPageFactory {
public:
  explicit MoreGamesShimFactory(MoreGamesShim::WebViewMaker makeWebView = nullptr)
      : makeWebView_(std::move(makeWebView)) {}

  // Implements IMoreGamesPageFactory.
  std::shared_ptr<rt::DisplayObject> makeMoreGamesPage(const rt::Rect& rect, std::shared_ptr<ICommand> closeCmd,
                                                       std::shared_ptr<AppContext> context, const std::string& gameId,
                                                       const std::string& baseAddress) override;

private:
  MoreGamesShim::WebViewMaker makeWebView_;
};

}  // namespace shell
