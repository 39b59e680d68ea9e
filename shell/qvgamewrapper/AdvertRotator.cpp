/*
 * Builds the adverts for all feed elements up front, so their pictures start loading together, and
 * displays one at a time. showAdvert swaps the displayed child and records its index, from which
 * nextAdvert steps on.
 */
#include "qvgamewrapper/AdvertRotator.h"

#include "core/DebugLog.h"

namespace shell {

AdvertRotator::AdvertRotator(const std::vector<AdvertElement>& elements, std::shared_ptr<IURLHandler> urlHandler,
                             std::string gameId, rt::Http* http)
    : urlHandler_(std::move(urlHandler)), gameId_(std::move(gameId)) {
  setName("adRotator");
  adverts_.reserve(elements.size());
  for (const AdvertElement& element : elements) adverts_.push_back(rt::make<Advert>(element, urlHandler_, gameId_, http));
  showAdvert(0);
}

void AdvertRotator::showAdvert(int index) {
  if (adverts_.empty()) return;
  const int count = static_cast<int>(adverts_.size());
  // The index wraps at both ends: with 3 adverts, -1 becomes 2 and 3 becomes 0.
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  if (current_) current_->removeFromParent();
  index_ = index;
  current_ = adverts_[static_cast<std::size_t>(index)];
  addChild(current_);
}

void AdvertRotator::nextAdvert() { showAdvert(index_ + 1); }

void AdvertRotator::dispose() {
  textDebug("disposing ad rotator");
  removeFromParent();
  if (current_) current_->removeFromParent();
  current_.reset();
  // With the list empty, a later nextAdvert returns without doing anything.
  adverts_.clear();
  index_ = 0;
}

}  // namespace shell
