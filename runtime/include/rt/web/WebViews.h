#pragma once
// Makes the web views of a run: with a window, the windowed one (WebKitGTK, from a backend library that
// is opened on the first call, so a run that shows no page never loads it); without one, or when the
// backend cannot start here, the headless one. Loop thread only.
#include <memory>
#include <string>

namespace rt {

class Runtime;
class WebView;

// The windowed view when the runtime has a window and the backend starts, else a HeadlessWebView over
// the runtime's Http. The first fallback of a windowed run is logged once, in the player's words.
std::shared_ptr<WebView> makeWebView(Runtime& runtime);

// The backend library's file name, looked for beside the runtime library.
constexpr const char* WEB_VIEW_BACKEND_LIBRARY = "liblumvar_webview_gtk.so";

// The backend's one entry point: a windowed view over the runtime's window, or false with the reason.
extern "C" {
using MakeWindowedWebViewFn = bool (*)(Runtime* runtime, std::shared_ptr<WebView>* out, std::string* error);
}
constexpr const char* WEB_VIEW_BACKEND_ENTRY = "lumvar_make_windowed_web_view";

}  // namespace rt
