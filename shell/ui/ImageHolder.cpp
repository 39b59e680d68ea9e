/*
 * Each load takes a fresh generation number, and arrived and failed ignore a result whose number
 * is no longer the newest. Web pictures come back through HTTP callbacks and packaged ones are
 * loaded on the spot, but both go through arrived, which puts the picture in place before
 * onComplete runs. Data that gives no usable picture is handed on to failed.
 */
#include "ui/ImageHolder.h"

#include <vector>

#include "core/AppFiles.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"
#include "rt/text/TextUtil.h"

namespace shell {

ImageHolder::ImageHolder() = default;

void ImageHolder::load(const std::string& url) {
  const std::uint64_t generation = ++generation_;
  if (!rt::isWebAddress(url)) {
    failed(generation, "not a web address: " + rt::redactUrl(url));
    return;
  }
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime) {
    failed(generation, "no runtime to load it");
    return;
  }
  // The reply may come after the holder is gone, so the callbacks keep only a weak pointer.
  // shared_from_this needs a shared_ptr owner, so load cannot be called from a constructor.
  std::weak_ptr<ImageHolder> weak = std::static_pointer_cast<ImageHolder>(shared_from_this());
  const std::string what = rt::redactUrl(url);
  runtime->http().get(url, {.onReply =
                                [weak, generation, what](const rt::HttpResponse& response) {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  const std::string& body = response.bytes();
                                  std::vector<std::uint8_t> bytes(body.begin(), body.end());
                                  self->arrived(generation, rt::BitmapData::decode(bytes, what), what);
                                },
                            .onError =
                                [weak, generation](const rt::HttpError& error) {
                                  if (auto self = weak.lock()) self->failed(generation, error.message);
                                }});
}

void ImageHolder::loadPackaged(const std::string& relativePath) {
  const std::uint64_t generation = ++generation_;
  // Finishes before returning, so onComplete and onError must be set before the call.
  arrived(generation, rt::BitmapData::load(AppFiles::resolve(relativePath).string()), relativePath);
}

void ImageHolder::arrived(std::uint64_t generation, std::shared_ptr<rt::BitmapData> data, const std::string& what) {
  // If load A took 1 and load B took 2, A's late reply brings 1 against 2 and stops here.
  if (generation != generation_) return;
  // A picture of no size shows nothing; it is a failed load.
  if (!data || data->empty()) {
    failed(generation, what + " is no readable picture");
    return;
  }
  if (!bitmap_) {
    bitmap_ = rt::make<rt::Bitmap>(data);
    bitmap_->setName("picture");
    addChild(bitmap_);
  } else {
    bitmap_->setBitmapData(std::move(data));
  }
  if (onComplete) onComplete();
}

void ImageHolder::failed(std::uint64_t generation, const std::string& reason) {
  if (generation != generation_) return;
  if (onError) onError(reason);
}

}  // namespace shell
