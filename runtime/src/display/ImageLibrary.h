#pragma once
// SDL_image's JPEG reader, opened when the first JPEG is decoded instead of at process start (the
// library brings its TIFF, WebP and JPEG codecs along); PNGs are read by cairo. The function carries
// SDL_image's own name in namespace rt::sdlimage. Call it only after loadImageLibrary() succeeded.
// Loop thread only.
#include <SDL_image.h>

#include <string>

namespace rt {

bool loadImageLibrary(std::string& error);

namespace sdlimage {
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source);
}  // namespace sdlimage

}  // namespace rt
