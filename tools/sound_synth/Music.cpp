#include "Music.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace synth {

namespace {

constexpr double LEGATO = 0.92;  // a note holds this share of its written length
constexpr double INTRO_FADE_SECONDS = 0.3;

}  // namespace

LoopBuilder::LoopBuilder(double bpm, int bars) : bpm_(bpm), bars_(bars) {
  double beat = RATE * 60.0 / bpm;
  beatSamples_ = std::lround(beat);
  // A loop that is not a whole number of samples would drift against its bars on every repetition.
  if (std::fabs(beat - static_cast<double>(beatSamples_)) > 1e-9)
    throw std::invalid_argument("tempo " + std::to_string(bpm) + " does not give a whole number of samples per beat");
  long samples = beatSamples_ * 4 * bars;
  dry_.assign(static_cast<std::size_t>(samples), 0.0f);
  send_.assign(static_cast<std::size_t>(samples), 0.0f);
}

void LoopBuilder::add(double beat, const Buffer& sound, double gain, double reverbSend) {
  long at = std::lround(beat * static_cast<double>(beatSamples_));
  mixWrapped(dry_, sound, at, gain);
  if (reverbSend > 0) mixWrapped(send_, sound, at, gain * reverbSend);
}

void LoopBuilder::line(double startBeat, const std::string& notes,
                       const std::function<Buffer(double, double)>& voice, double gain, double reverbSend) {
  std::istringstream in(notes);
  std::string token;
  double eighths = 0;
  while (in >> token) {
    if (token == "|") {
      if (std::fmod(eighths, 8.0) != 0)
        throw std::invalid_argument("bar line inside a bar at eighth " + std::to_string(eighths) + " of '" + notes + "'");
      continue;
    }
    auto slash = token.find('/');
    if (slash == std::string::npos) throw std::invalid_argument("note without a length: '" + token + "'");
    std::string name = token.substr(0, slash);
    double length = std::stod(token.substr(slash + 1));
    if (name != "r") {
      double held = length * beatSeconds() / 2 * LEGATO;
      add(startBeat + eighths / 2, voice(noteFrequency(name), held), gain, reverbSend);
    }
    eighths += length;
  }
  if (std::fmod(eighths, 8.0) != 0) throw std::invalid_argument("line does not end on a bar: '" + notes + "'");
}

Buffer LoopBuilder::mix(double reverbReturn, double lowPassHz) const {
  Buffer wet = send_;
  Reverb room;
  processLooped(wet, room);
  Buffer out(dry_.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(dry_[i] + reverbReturn * wet[i]);
  Biquad offset = Biquad::highPass(25);
  processLooped(out, offset);
  Biquad soften = Biquad::lowPass(lowPassHz);
  processLooped(out, soften);
  return out;
}

Buffer renderSong(const Song& song) {
  LoopBuilder builder(song.bpm, song.bars);
  song.compose(builder);
  Buffer loop = builder.mix(song.reverbReturn, song.lowPassHz);

  long loopStart = samplesFor(LOOP_START_SECONDS);
  long period = static_cast<long>(loop.size());
  long preRoll = song.preRollBars * 4 * builder.beatSamples();
  if (preRoll > loopStart || preRoll > period)
    throw std::invalid_argument(song.name + ": the pre-roll does not fit before the loop");
  Buffer out(static_cast<std::size_t>(loopStart + period), 0.0f);

  // The intro's sounds, processed as a one-off and silent by the time the loop starts.
  Buffer intro(static_cast<std::size_t>(loopStart), 0.0f), introSend(static_cast<std::size_t>(loopStart), 0.0f);
  if (song.intro) song.intro(intro, introSend);
  Reverb room;
  processOnce(introSend, room);
  for (std::size_t i = 0; i < intro.size(); ++i) intro[i] = static_cast<float>(intro[i] + song.reverbReturn * introSend[i]);
  Biquad offset = Biquad::highPass(25);
  processOnce(intro, offset);
  Biquad soften = Biquad::lowPass(song.lowPassHz);
  processOnce(intro, soften);
  fadeOutTail(intro, INTRO_FADE_SECONDS);
  for (std::size_t i = 0; i < intro.size(); ++i) out[i] = intro[i];

  // The loop's closing bars, faded in over the first half of the pre-roll: from here on the file is
  // the endless signal itself, so the loop's start follows the intro as it follows the loop's end.
  for (long i = loopStart - preRoll; i < loopStart; ++i) {
    double fade = smoothStep(static_cast<double>(i - (loopStart - preRoll)) / (preRoll / 2.0));
    out[static_cast<std::size_t>(i)] += static_cast<float>(loop[static_cast<std::size_t>(period - (loopStart - i))] * fade);
  }
  for (long i = 0; i < period; ++i) out[static_cast<std::size_t>(loopStart + i)] = loop[static_cast<std::size_t>(i)];

  normalise(out, MUSIC_PEAK_DB);
  return out;
}

}  // namespace synth
