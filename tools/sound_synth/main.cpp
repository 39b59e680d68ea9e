// sound_synth <output folder> [<embedding source>]
//
// Synthesises the game's nine sounds and writes them named after the sounds: the music "main" (menu)
// and "background" (game) as FLAC, and the effects "jump_start", "land", "rotate", "transporter",
// "teleport", "dead" and "button" as WAV files (all 16-bit PCM, mono, 44.1 kHz). With a second argument it also
// writes the C++ source that embeds the same bytes into the game module. The output depends on
// nothing but this program, so every build writes the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Effects.h"
#include "Flac.h"
#include "Music.h"
#include "Wav.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: sound_synth <output folder> [<embedding source>]\n";
    return 2;
  }
  try {
    fs::path folder = argv[1];
    fs::create_directories(folder);

    std::vector<synth::EmbeddedFile> files;
    // The music is long: compressed (losslessly, so that its loop still joins sample for sample) it
    // takes far less of the module.
    for (const synth::NamedSound& tune : {synth::NamedSound{"main", synth::renderSong(synth::menuSong())},
                                          synth::NamedSound{"background", synth::renderSong(synth::gameSong())}})
      files.push_back({tune.name, "flac", synth::encodeFlac(tune.samples)});
    for (const synth::NamedSound& effect : synth::renderEffects())
      files.push_back({effect.name, "wav", synth::encodeWav(effect.samples)});
    for (const synth::EmbeddedFile& file : files) synth::writeFile(folder / (file.name + "." + file.extension), file.bytes);
    if (argc == 3) {
      fs::path source = argv[2];
      if (source.has_parent_path()) fs::create_directories(source.parent_path());
      synth::writeFile(source, synth::embeddingSource(files));
    }
  } catch (const std::exception& e) {
    std::cerr << "sound_synth: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
