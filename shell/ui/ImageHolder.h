#pragma once
// A display object that loads a picture and shows it: from a web address (over the runtime's HTTP
// client) or from a packaged file. A new load replaces the picture once it arrives; a load overtaken
// by a newer one is dropped. Owned by whoever shows it; loop thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"

namespace shell {

class ImageHolder : public rt::Container {
public:
  ImageHolder();

  // Only http and https addresses; anything else fails as a load error.
  void load(const std::string& url);
  // A packaged file by its path relative to the app directory.
  void loadPackaged(const std::string& relativePath);
  // Whatever is loading now is dropped when it arrives.
  void cancel() { ++generation_; }

  // The picture has arrived and is shown; its natural size is the bitmap's.
  std::function<void()> onComplete;
  // The load failed (with a reason for the log); the earlier picture stays.
  std::function<void(const std::string& reason)> onError;

  // Null until a picture has arrived.
  const std::shared_ptr<rt::Bitmap>& content() const { return bitmap_; }

private:
  void arrived(std::uint64_t generation, std::shared_ptr<rt::BitmapData> data, const std::string& what);
  void failed(std::uint64_t generation, const std::string& reason);

  std::shared_ptr<rt::Bitmap> bitmap_;
  std::uint64_t generation_ = 0;
};

}  // namespace shell
