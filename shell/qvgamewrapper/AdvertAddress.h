#pragma once
// Where the banner adverts' feeds and pictures may come from: a web address (rt::isWebAddress) or a
// file packaged with the app, named by a plain relative path. Anything else (another scheme, an absolute
// path, a step up with "..") is refused, so a remote feed can never make the app read other files.
#include <string>

namespace shell {

// A relative path of plain names ("ads/nook-banner.png"): no scheme, no backslash, no empty, "." or
// ".." segment.
bool isPackagedName(const std::string& address);

}  // namespace shell
