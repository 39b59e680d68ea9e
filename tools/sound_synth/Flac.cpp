/*
 * Encodes a buffer to FLAC in memory by giving libFLAC callbacks that treat a byte vector as a
 * seekable file. Samples are converted to integers block by block and handed to the encoder, which
 * calls back with finished bytes. Any failed step stops the feeding, but the encoder is still
 * finished and deleted before the exception is thrown.
 */
#include "Flac.h"

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace synth {

namespace {

constexpr unsigned COMPRESSION = 8;  // the smallest output; encoding runs once at build time
constexpr std::size_t BLOCK = 4096;

struct Output {
  std::vector<std::uint8_t> bytes;
  // The write position, which lies before the end of bytes after a seek back.
  std::size_t at = 0;
};

FLAC__StreamEncoderWriteStatus write(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, unsigned,
                                     unsigned, void* data) {
  auto& out = *static_cast<Output*>(data);
  // Grows only when writing past the end, so a rewritten header replaces the old bytes and keeps
  // the audio after them.
  if (out.at + bytes > out.bytes.size()) out.bytes.resize(out.at + bytes);
  std::memcpy(out.bytes.data() + out.at, buffer, bytes);
  out.at += bytes;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// The encoder rewrites the stream's header at the end (sample count, checksum).
FLAC__StreamEncoderSeekStatus seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
  auto& out = *static_cast<Output*>(data);
  if (offset > out.bytes.size()) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  out.at = static_cast<std::size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
  *offset = static_cast<const Output*>(data)->at;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace

std::vector<std::uint8_t> encodeFlac(const Buffer& samples) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (!encoder) throw std::runtime_error("no FLAC encoder");
  bool ok = FLAC__stream_encoder_set_channels(encoder, 1) && FLAC__stream_encoder_set_bits_per_sample(encoder, 16) &&
            FLAC__stream_encoder_set_sample_rate(encoder, RATE) &&
            FLAC__stream_encoder_set_compression_level(encoder, COMPRESSION) &&
            FLAC__stream_encoder_set_total_samples_estimate(encoder, samples.size());
  Output out;
  if (ok)
    ok = FLAC__stream_encoder_init_stream(encoder, write, seek, tell, nullptr, &out) ==
         FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  std::vector<FLAC__int32> block;
  for (std::size_t at = 0; ok && at < samples.size(); at += BLOCK) {
    block.clear();
    for (std::size_t i = at; i < samples.size() && i < at + BLOCK; ++i) {
      // Full scale maps symmetrically: 1.0 gives 32767 and -1.0 gives -32767, and louder samples
      // are clamped there.
      long v = std::lround(static_cast<double>(samples[i]) * 32767.0);
      block.push_back(static_cast<FLAC__int32>(v > 32767 ? 32767 : v < -32767 ? -32767 : v));
    }
    ok = FLAC__stream_encoder_process_interleaved(encoder, block.data(), static_cast<unsigned>(block.size()));
  }
  // Finishing flushes the last audio and calls the callbacks again, so it must come before
  // out.bytes is read. It stands left of && so that it runs even after a failure.
  ok = FLAC__stream_encoder_finish(encoder) && ok;
  FLAC__stream_encoder_delete(encoder);
  if (!ok) throw std::runtime_error("the FLAC encoder failed");
  return out.bytes;
}

}  // namespace synth
