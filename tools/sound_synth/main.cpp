// sound_synth <output folder> [<embedding source>]
//
// Synthesises the game's nine sounds and writes them as 16-bit PCM WAV files (mono, 44.1 kHz) named
// after the sounds: the music "main" (menu) and "background" (game), and the effects "jump_start",
// "land", "rotate", "transporter", "teleport", "dead" and "button". With a second argument it also
// writes the C++ source that embeds the same bytes into the game module. The output depends on
// nothing but this program, so every build writes the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Effects.h"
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

    std::vector<synth::NamedSound> sounds;
    sounds.push_back({"main", synth::renderSong(synth::menuSong())});
    sounds.push_back({"background", synth::renderSong(synth::gameSong())});
    for (synth::NamedSound& effect : synth::renderEffects()) sounds.push_back(std::move(effect));

    std::vector<synth::EmbeddedFile> files;
    for (const synth::NamedSound& sound : sounds) {
      files.push_back({sound.name, synth::encodeWav(sound.samples)});
      synth::writeFile(folder / (sound.name + ".wav"), files.back().bytes);
    }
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
