// Writes the binary image seeds of bitmap_fuzz into the directory given, so the corpus in the tree
// stays text: a small PNG with transparency and a one-pixel PNG.
#include <cstdio>
#include <filesystem>
#include <string>

#include "rt/display/Bitmap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  rt::BitmapData tile(5, 3, 0x80FF2040);
  tile.setPixel32(0, 0, 0xFF00FF00);
  tile.setPixel32(4, 2, 0x00000000);
  rt::BitmapData dot(1, 1, 0xFFFFFFFF);
  bool ok = tile.savePng((dir / "tile.png").string()) && dot.savePng((dir / "dot.png").string());
  return ok ? 0 : 1;
}
