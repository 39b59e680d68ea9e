#pragma once
// The partner's full-screen advert: for each request it asks the partner's advert server which advert
// to show, loads its picture and lays it over the whole stage on a dark backdrop with a close button;
// a tap on the picture reports the click and opens the advert's link. An adapter of the scheduler's
// pool, made once by start-up through create(); its display container is reused for every showing.
// Loop thread only.
#include <memory>
#include <optional>
#include <string>

#include "qvgamewrapper/SimpleURL.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"
#include "rt/display/Container.h"
#include "ui/ImageHolder.h"

namespace shell {

class QuilmsAdSystem : public IntersitialAdBase, public std::enable_shared_from_this<QuilmsAdSystem> {
public:
  static constexpr const char* NETWORK_NAME = "quilmsad";
  static constexpr const char* CLOSE_BUTTON_PICTURE = "ads/closeButton.png";
  static constexpr double BACKDROP_ALPHA = 0.7;
  // The picture fills the stage's narrower side less this margin factor.
  static constexpr double MARGIN_FACTOR = 1.2;

  static std::shared_ptr<QuilmsAdSystem> create();
  // Takes a showing advert off the stage: its taps would reach an adapter that is gone.
  ~QuilmsAdSystem() override;

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

  void loadAndShowAd();
  void closeAd();

  // The reply of an advert description request: one with a link replaces the link and the picture,
  // whichever request it answers.
  void receiveDescription(const std::string& text);

  const std::shared_ptr<rt::Container>& container() const { return container_; }
  const std::shared_ptr<ImageHolder>& imageHolder() const { return image_; }
  const std::shared_ptr<ImageHolder>& closeButton() const { return closeButton_; }
  const std::shared_ptr<rt::Container>& backdrop() const { return backdrop_; }
  const std::optional<SimpleURL>& currentLink() const { return link_; }
  bool showing() const;

private:
  QuilmsAdSystem();
  void setUp();
  void placePicture();
  void onPictureTap();

  std::shared_ptr<rt::Container> container_;
  std::shared_ptr<rt::Container> backdrop_;
  std::shared_ptr<ImageHolder> image_;
  std::shared_ptr<ImageHolder> closeButton_;
  std::optional<SimpleURL> link_;
  bool setUp_ = false;
};

}  // namespace shell
