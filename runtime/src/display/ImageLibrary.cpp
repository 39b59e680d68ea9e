/*
 * Resolves SDL_image's JPEG reader on demand and forwards calls through a stored pointer, which
 * starts out null; a failed load is tried again on the next call.
 */
#include "ImageLibrary.h"

#include "../core/LazyLibrary.h"

namespace rt {

namespace {

constexpr const char* SONAME = "libSDL2_image-2.0.so.0";

struct ImageLibrary {
  LazyLibrary library{SONAME};
  bool loaded = false;
  decltype(&::IMG_LoadJPG_RW) loadJpg = nullptr;
};

// Never deleted, so the pointer stays usable while other statics are destroyed.
ImageLibrary& images() {
  static ImageLibrary* instance = new ImageLibrary;
  return *instance;
}

}  // namespace

bool loadImageLibrary(std::string& error) {
  ImageLibrary& i = images();
  if (i.loaded) return true;
  i.loaded = i.library.resolve(i.loadJpg, "IMG_LoadJPG_RW");
  if (!i.loaded) error = i.library.error();
  return i.loaded;
}

namespace sdlimage {
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source) { return images().loadJpg(source); }
}  // namespace sdlimage

}  // namespace rt
