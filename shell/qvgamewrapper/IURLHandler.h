#pragma once
// Link openers, one per store context: each knows its store's own link scheme and hands every other
// web or store link to the platform (a link of any other scheme, such as file:, is refused and logged).
// Stateless; held by the context for the run; called on the loop thread.
#include <string>

#include "qvgamewrapper/SimpleURL.h"

namespace shell {

class IURLHandler {
public:
  virtual ~IURLHandler() = default;
  virtual void handleURL(const SimpleURL& url) = 0;
};

// Counts the link (stat 6) and hands it to the platform.
class StandardURLHandler : public IURLHandler {
public:
  void handleURL(const SimpleURL& url) override;
};

// Counts the link; "nookdetails" links show the product in the Nook device's shop.
class NookURLHandler : public IURLHandler {
public:
  static constexpr const char* SCHEME = "nookdetails";
  void handleURL(const SimpleURL& url) override;
};

// Counts the link; "nabidetails" links open the Nabi store through the tools bridge.
class NabiURLHandler : public IURLHandler {
public:
  static constexpr const char* SCHEME = "nabidetails";
  void handleURL(const SimpleURL& url) override;
};

// No count; "appplace" links go to the device as a view intent.
class SnappCloudURLHandler : public IURLHandler {
public:
  static constexpr const char* SCHEME = "appplace";
  void handleURL(const SimpleURL& url) override;
};

// No count; "something" links are ignored.
class iOSURLHandler : public IURLHandler {
public:
  static constexpr const char* SCHEME = "something";
  void handleURL(const SimpleURL& url) override;
};

}  // namespace shell
