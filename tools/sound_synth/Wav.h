#pragma once
// Output of the synthesiser: 16-bit PCM WAV files (mono, 44.1 kHz) and a C++ source that embeds
// the sound files' bytes into the game module. Build-time only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Dsp.h"

namespace synth {

// A complete WAV file: RIFF header, "fmt " chunk, "data" chunk. Samples are rounded and clamped to
// the 16-bit range.
std::vector<std::uint8_t> encodeWav(const Buffer& samples);

struct EmbeddedFile {
  std::string name;
  std::string extension;  // "wav", "ogg"
  std::vector<std::uint8_t> bytes;
};

// The source of game::embeddedSounds() (declared in GameLogic/SoundsManager.h): one string literal
// per file, so the compiler reads it quickly, and a table of names and byte views.
std::string embeddingSource(const std::vector<EmbeddedFile>& files);

// Writes through a temporary file and a rename, so a build never sees half a file.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace synth
