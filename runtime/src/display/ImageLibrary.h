#pragma once
// SDL_image's PNG and JPEG readers, opened when the first image is decoded instead of at process
// start (the library brings its TIFF, WebP and JPEG codecs along). The functions carry SDL_image's
// own names in namespace rt::sdlimage. Call them only after loadImageLibrary() succeeded. Loop
// thread only.
#include <SDL_image.h>

#include <string>

namespace rt {

bool loadImageLibrary(std::string& error);

namespace sdlimage {
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* source);
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source);
}  // namespace sdlimage

}  // namespace rt
