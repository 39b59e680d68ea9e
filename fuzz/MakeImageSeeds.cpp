// Writes the binary image seeds of bitmap_fuzz into the directory given, so the corpus in the tree
// stays text: small PNGs and a JPEG to mutate, and the inputs that once crashed the decoder
// (wider than an image surface can be), hung it (a chunk past the end), would exhaust memory (a few
// bytes declaring gigapixels, in the header or behind junk libjpeg skips) or reached a reader that leaks (SVG).
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "rt/display/Bitmap.h"

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
  put32(out, data.size());
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
}

// An RGBA PNG of transparent pixels, written by hand: the runtime cannot make one this wide.
std::string blankPng(std::uint32_t width, std::uint32_t height, std::uint32_t rowsStored) {
  std::string header;
  put32(header, width);
  put32(header, height);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  std::string raw(std::size_t(rowsStored) * (1 + std::size_t(width) * 4), '\0');
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            raw.size(), 9);
  packed.resize(packedSize);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  pngChunk(png, "IHDR", header);
  pngChunk(png, "IDAT", packed);
  pngChunk(png, "IEND", "");
  return png;
}

std::string fromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

bool write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  bool ok = true;

  rt::BitmapData tile(5, 3, 0x80FF2040);
  tile.setPixel32(0, 0, 0xFF00FF00);
  tile.setPixel32(4, 2, 0x00000000);
  rt::BitmapData dot(1, 1, 0xFFFFFFFF);
  ok &= tile.savePng((dir / "tile.png").string()) && dot.savePng((dir / "dot.png").string());

  SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  ok &= photo && SDL_FillRect(photo, nullptr, 0xFF3080C0) == 0 &&
        IMG_SaveJPG(photo, (dir / "photo.jpg").string().c_str(), 80) == 0;
  if (photo) SDL_FreeSurface(photo);

  ok &= write(dir / "wider_than_a_surface.png", blankPng(40000, 1, 1));
  ok &= write(dir / "gigapixels.png", blankPng(60000, 60000, 1));
  // Start of image, then a baseline frame header of 65535 x 65535 with three components, then the end.
  ok &= write(dir / "gigapixels.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03"
                                                  "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 23));
  // A chunk that claims far more bytes than follow: the reader used to loop on it for ever.
  std::string cut = blankPng(5, 3, 3).substr(0, 8 + 25);
  put32(cut, 0x20000006);
  cut += "bKGD";
  cut += std::string("\x00\xFF\x00\xFF", 4);
  ok &= write(dir / "chunk_past_the_end.png", cut);
  // Junk between JPEG segments, which libjpeg skips to a frame of 47112 x 16381 pixels.
  ok &= write(dir / "junk_before_the_frame.jpg", fromHex(
      "ffd8ffe00010b6b9b6c000010100400100010000ffdb00430006040506050406060506070706080a100a0a09091d140a"
      "1a0a424b474400ffe9000000000001251f1a1b231c1616202c2023750000000d0a1a0a0000000d49480e000000000000"
      "002d28302528d128ffdb0043010707070a080a130a0a13281a161a282828282821402828282828282828282828282828"
      "282828282831ffd85bffffffffff282828282828282828282828ffc00011ffc00011083ffdb808030122000211010311"
      "0160c400010501010100ffffffffda000c03010002110311003f00c8a28a2beccf8c3fffd9"));
  // JPEG's signature in front of markup that SDL_image's content sniffing takes for SVG.
  ok &= write(dir / "svg_behind_jpeg_signature.jpg", std::string("\xFF\xD8\xFF<svg width=\"4\" height=\"4\"/>"));
  return ok ? 0 : 1;
}
