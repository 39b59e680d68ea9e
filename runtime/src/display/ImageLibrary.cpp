#include "ImageLibrary.h"

#include "../core/LazyLibrary.h"

namespace rt {

namespace {

struct ImageLibrary {
  LazyLibrary library{"libSDL2_image-2.0.so.0"};
  bool loaded = false;
  decltype(&::IMG_LoadPNG_RW) loadPng = nullptr;
  decltype(&::IMG_LoadJPG_RW) loadJpg = nullptr;
};

ImageLibrary& images() {
  static ImageLibrary* instance = new ImageLibrary;
  return *instance;
}

}  // namespace

bool loadImageLibrary(std::string& error) {
  ImageLibrary& i = images();
  if (i.loaded) return true;
  i.loaded = i.library.resolve(i.loadPng, "IMG_LoadPNG_RW") && i.library.resolve(i.loadJpg, "IMG_LoadJPG_RW");
  if (!i.loaded) error = i.library.error();
  return i.loaded;
}

namespace sdlimage {
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* source) { return images().loadPng(source); }
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source) { return images().loadJpg(source); }
}  // namespace sdlimage

}  // namespace rt
