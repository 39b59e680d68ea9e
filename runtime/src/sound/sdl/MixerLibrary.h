#pragma once
// SDL_mixer, opened when the sound device first opens instead of at process start: the library
// brings some thirty codec and sound-server libraries of its own, which headless runs and tests
// never need. The functions below carry SDL_mixer's own names in namespace rt::sdlmixer and forward
// to the library. Call them only after loadMixer() succeeded. Loop thread only.
#include <SDL_mixer.h>

#include <string>

namespace rt {

// Opens the library and resolves every function below; false with the reason when it cannot.
bool loadMixer(std::string& error);
// Starts loading the library beside the caller (see LazyLibrary::openSoon); any thread.
void preloadMixer();

namespace sdlmixer {

int Mix_Init(int flags);
void Mix_Quit();
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize);
void Mix_CloseAudio();
int Mix_AllocateChannels(int count);
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels);
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource);
Mix_Chunk* Mix_QuickLoad_RAW(Uint8* memory, Uint32 length);
void Mix_FreeChunk(Mix_Chunk* chunk);
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops);
int Mix_HaltChannel(int channel);
int Mix_Playing(int channel);
int Mix_Volume(int channel, int volume);

}  // namespace sdlmixer

}  // namespace rt
