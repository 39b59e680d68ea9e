/*
 * Binds SDL_mixer at run time. loadMixer() opens the shared library and fills one process-wide
 * table of function pointers; the functions in sdlmixer hand their arguments to the matching entry
 * and return what it returns. The entries are null until then, so loadMixer() has to succeed
 * before a forwarder reaches the table.
 */
#include "MixerLibrary.h"

#include "../../core/LazyLibrary.h"

namespace rt {

namespace {

constexpr const char* SONAME = "libSDL2_mixer-2.0.so.0";

struct Mixer {
  LazyLibrary library{SONAME};
  bool loaded = false;
  // decltype only takes the type from SDL_mixer's header and never uses the function itself, so
  // these fields do not make the program link against the library.
  decltype(&::Mix_Init) init = nullptr;
  decltype(&::Mix_Quit) quit = nullptr;
  decltype(&::Mix_OpenAudio) openAudio = nullptr;
  decltype(&::Mix_CloseAudio) closeAudio = nullptr;
  decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&::Mix_QuerySpec) querySpec = nullptr;
  decltype(&::Mix_LoadWAV_RW) loadWav = nullptr;
  decltype(&::Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
  decltype(&::Mix_FreeChunk) freeChunk = nullptr;
  decltype(&::Mix_PlayChannel) playChannel = nullptr;
  decltype(&::Mix_HaltChannel) haltChannel = nullptr;
  decltype(&::Mix_Playing) playing = nullptr;
  decltype(&::Mix_Volume) volume = nullptr;
};

Mixer& mixer() {
  // The library stays open for the process (its audio thread may still run its code at exit).
  static Mixer* instance = new Mixer;
  return *instance;
}

}  // namespace

// Passes on the name alone and leaves the table untouched, so loadMixer() is still needed
// afterwards.
void preloadMixer() { LazyLibrary::openSoon(SONAME); }

// After a success, later calls return at once and leave error as it was; after a failure, the next
// call tries the names again from the first.
bool loadMixer(std::string& error) {
  Mixer& m = mixer();
  if (m.loaded) return true;
  // The chain stops at the first name that does not resolve, so loaded turns true only with the
  // whole table filled. Pointers found before a failure stay set.
  m.loaded = m.library.resolve(m.init, "Mix_Init") && m.library.resolve(m.quit, "Mix_Quit") &&
             m.library.resolve(m.openAudio, "Mix_OpenAudio") && m.library.resolve(m.closeAudio, "Mix_CloseAudio") &&
             m.library.resolve(m.allocateChannels, "Mix_AllocateChannels") &&
             m.library.resolve(m.querySpec, "Mix_QuerySpec") && m.library.resolve(m.loadWav, "Mix_LoadWAV_RW") &&
             m.library.resolve(m.quickLoadRaw, "Mix_QuickLoad_RAW") &&
             m.library.resolve(m.freeChunk, "Mix_FreeChunk") && m.library.resolve(m.playChannel, "Mix_PlayChannel") &&
             m.library.resolve(m.haltChannel, "Mix_HaltChannel") && m.library.resolve(m.playing, "Mix_Playing") &&
             m.library.resolve(m.volume, "Mix_Volume");
  if (!m.loaded) error = m.library.error();
  return m.loaded;
}

namespace sdlmixer {

int Mix_Init(int flags) { return mixer().init(flags); }
void Mix_Quit() { mixer().quit(); }
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
  return mixer().openAudio(frequency, format, channels, chunkSize);
}
void Mix_CloseAudio() { mixer().closeAudio(); }
int Mix_AllocateChannels(int count) { return mixer().allocateChannels(count); }
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) { return mixer().querySpec(frequency, format, channels); }
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) { return mixer().loadWav(source, freeSource); }
Mix_Chunk* Mix_QuickLoad_RAW(Uint8* memory, Uint32 length) { return mixer().quickLoadRaw(memory, length); }
// Null returns before the table is reached, so that case needs no loaded library.
void Mix_FreeChunk(Mix_Chunk* chunk) {
  if (chunk) mixer().freeChunk(chunk);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) { return mixer().playChannel(channel, chunk, loops); }
int Mix_HaltChannel(int channel) { return mixer().haltChannel(channel); }
int Mix_Playing(int channel) { return mixer().playing(channel); }
int Mix_Volume(int channel, int volume) { return mixer().volume(channel, volume); }

}  // namespace sdlmixer

}  // namespace rt
