#pragma once
// The music's output format: FLAC (mono, 44.1 kHz, 16 bits), which the sound device decodes. It is
// lossless, so a tune repeated from its loop start joins itself sample for sample as its PCM did,
// at a fraction of the PCM's size in the module. Build-time only.
#include <cstdint>
#include <vector>

#include "Dsp.h"

namespace synth {

// A complete FLAC file of the samples, rounded and clamped to 16 bits as encodeWav does them; the
// same samples give the same bytes.
std::vector<std::uint8_t> encodeFlac(const Buffer& samples);

}  // namespace synth
