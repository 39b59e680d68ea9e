#pragma once
// Shows the adverts of a feed one at a time, in feed order, changing only when asked (no timer). Made
// by InGameAd when its feed arrives and held by it; every advert's picture starts loading at once, and
// switching only swaps the shown child. Loop thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "qvgamewrapper/Advert.h"
#include "rt/display/Container.h"

namespace shell {

class AdvertRotator : public rt::Container {
public:
  AdvertRotator(const std::vector<AdvertElement>& elements, std::shared_ptr<IURLHandler> urlHandler,
                std::string gameId, rt::Http* http = nullptr);

  // Below 0 wraps to the last advert, at or past the count to the first.
  void showAdvert(int index);
  void nextAdvert();
  void dispose();

  const std::vector<std::shared_ptr<Advert>>& adverts() const { return adverts_; }
  int currentIndex() const { return index_; }
  const std::shared_ptr<Advert>& currentAdvert() const { return current_; }

private:
  std::vector<std::shared_ptr<Advert>> adverts_;
  int index_ = 0;
  std::shared_ptr<Advert> current_;
  std::shared_ptr<IURLHandler> urlHandler_;
  std::string gameId_;
};

}  // namespace shell
