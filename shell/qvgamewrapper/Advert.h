#pragma once
// One banner advert of the feed: a clickable picture that opens its link through the store's URL
// handler and counts the click (stat 5 with the advert's id). Owned by its AdvertRotator; its picture
// starts loading when it is made. Loop thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/LifeGuard.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/net/Http.h"

namespace shell {

class IURLHandler;

// The attributes of one `advert` element of a feed; missing ones read as empty text.
struct AdvertElement {
  std::string id;
  std::string imageUrl;
  std::string link;
};

// An advert feed's text as read: the root's `advert` children in document order (none for an empty or
// blank text), or unreadable (not well-formed XML) with the reason. A pure function of the text.
struct AdvertFeed {
  bool readable = false;
  std::string problem;
  std::vector<AdvertElement> adverts;

  static AdvertFeed read(const std::string& text);
};

class Advert : public rt::Container {
public:
  // Without an Http the runtime's own fetches web pictures.
  Advert(const AdvertElement& element, std::shared_ptr<IURLHandler> urlHandler, std::string gameId,
         rt::Http* http = nullptr);
  ~Advert() override;

  std::string id;
  std::string imageUrl;
  std::string link;
  std::string gameId;

  // Loads the picture at imageUrl (a web address or a packaged name), drawn at the scale of setting ads.
  void loadImage();

  // Null until the picture has arrived; an advert without one shows nothing and takes no clicks.
  const std::shared_ptr<rt::Bitmap>& picture() const { return picture_; }

private:
  void pictureArrived(const std::shared_ptr<rt::BitmapData>& data);
  void pictureFailed(const std::string& reason);
  void onClick();

  std::shared_ptr<IURLHandler> urlHandler_;
  rt::Http* http_;
  rt::ScopedRequest request_;
  std::shared_ptr<rt::Bitmap> picture_;
  rt::ListenerId clickListener_;
  // Replies watch this: an advert dropped first makes them no-ops.
  rt::LifeGuard lifeGuard_;
};

}  // namespace shell
