/*
 * Turns seconds, note names and decibels into sample counts, frequencies and gains, and generates,
 * filters and mixes samples from them. The noise source, oscillator, filters and reverb keep state
 * and advance one sample per call, so calls must come in sample order and an instance reused on a
 * second buffer carries its tail over. The envelope is a pure function of time and can be asked
 * for any moment. The buffer functions work in place on what the others produced.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace synth {

int samplesFor(double seconds) { return static_cast<int>(std::lround(seconds * RATE)); }

double secondsAt(int sample) { return static_cast<double>(sample) / RATE; }

// Counts semitones from A4, with the octave number changing at C. "C5" is -9 + 12 = 3 steps up,
// about 523.25 Hz; "Bb3" is 2 - 1 - 12 = -11, about 233.08 Hz.
double noteFrequency(const std::string& name) {
  const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
  auto bad = [&] { return std::invalid_argument("not a note name: '" + name + "'"); };
  if (name.size() < 2) throw bad();
  auto step = steps.find(name[0]);
  if (step == steps.end()) throw bad();
  int fromA = step->second;
  std::size_t at = 1;
  if (name[at] == '#') {
    ++fromA;
    ++at;
  } else if (name[at] == 'b') {
    --fromA;
    ++at;
  }
  // Exactly one octave digit must remain. The length test comes first, so "C#" is rejected before
  // a digit past its end is read.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') throw bad();
  int octave = name[at] - '0';
  return 440.0 * std::pow(2.0, (fromA + 12 * (octave - 4)) / 12.0);
}

double semitones(double frequency, double steps) { return frequency * std::pow(2.0, steps / 12.0); }

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// --- Noise

Noise::Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

// A zero state would stay zero through these shifts, which is why the constructor replaces a zero
// seed.
double Noise::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
  // The top 53 bits fit a double exactly; divided by 2^52 they lie in [0, 2), then shift down by
  // one.
  return static_cast<double>(v >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double Noise::between(double lo, double hi) { return lo + (next() + 1) / 2 * (hi - lo); }

// --- envelopes and oscillators

double smoothStep(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return 0.5 - 0.5 * std::cos(PI * x);
}

double Adsr::at(double t, double held) const {
  if (t < 0) return 0;
  auto level = [&](double u) {
    if (u < attack) return smoothStep(u / attack);
    double d = u - attack;
    // A zero attack or decay never reaches its division, because the strict comparison fails
    // first.
    if (d < decay) return 1 - (1 - sustain) * smoothStep(d / decay);
    return sustain;
  };
  if (t < held) return level(t);
  if (release <= 0) return 0;
  // Release starts from the level actually reached. With a 0.6 s attack and a note held 0.3 s, it
  // falls from 0.5, not from the sustain level.
  return level(held) * (1 - smoothStep((t - held) / release));
}

double Oscillator::next(double frequency) {
  double out = std::sin(phase_);
  phase_ += TWO_PI * frequency / RATE;
  // One subtraction is enough while frequency stays below RATE. Whole multiples of the phase pass
  // through the wrap without a jump.
  if (phase_ > TWO_PI) phase_ -= TWO_PI;
  return out;
}

// --- Biquad

Biquad Biquad::lowPass(double cutoff, double q) {
  // Dividing all coefficients by a0 lets process() leave it out. The gain at 0 Hz is exactly 1.
  double w = TWO_PI * cutoff / RATE, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
  Biquad f;
  double a0 = 1 + alpha;
  f.b0_ = (1 - cw) / 2 / a0;
  f.b1_ = (1 - cw) / a0;
  f.b2_ = (1 - cw) / 2 / a0;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::highPass(double cutoff, double q) {
  double w = TWO_PI * cutoff / RATE, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
  Biquad f;
  double a0 = 1 + alpha;
  // The three b coefficients sum to zero, so a constant offset is removed completely.
  f.b0_ = (1 + cw) / 2 / a0;
  f.b1_ = -(1 + cw) / a0;
  f.b2_ = (1 + cw) / 2 / a0;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::bandPass(double centre, double q) {
  double w = TWO_PI * centre / RATE, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
  Biquad f;
  double a0 = 1 + alpha;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

float Biquad::process(float x) {
  double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older values must move first, or both history slots would hold the newest sample.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void Biquad::reset() { x1_ = x2_ = y1_ = y2_ = 0; }

// --- Reverb

Reverb::Reverb(double roomSize, double damping) : feedback_(0.7 + 0.28 * roomSize), damping_(damping) {
  for (int length : {1116, 1188, 1277, 1356, 1422, 1491}) combs_.push_back({Buffer(length, 0.0f)});
  for (int length : {556, 441, 341, 225}) allPasses_.push_back({Buffer(length, 0.0f)});
}

float Reverb::process(float x) {
  float sum = 0;
  for (Comb& c : combs_) {
    float out = c.line[c.pos];
    // A one-pole low-pass inside the loop makes high frequencies die sooner on every pass. The
    // slot is read before it is overwritten, so the delay equals the line's length.
    c.store = static_cast<float>(out * (1 - damping_) + c.store * damping_);
    c.line[c.pos] = static_cast<float>(x + c.store * feedback_);
    c.pos = (c.pos + 1) % c.line.size();
    sum += out;
  }
  float y = sum / static_cast<float>(combs_.size());
  for (AllPass& a : allPasses_) {
    float delayed = a.line[a.pos];
    float out = delayed - y;
    a.line[a.pos] = y + delayed * 0.5f;
    a.pos = (a.pos + 1) % a.line.size();
    y = out;
  }
  return y;
}

// --- buffers

void mixWrapped(Buffer& target, const Buffer& source, long offset, double gain) {
  if (target.empty()) return;
  long n = static_cast<long>(target.size());
  // The remainder of a negative offset is negative in C++, so n is added: offset -3 in a buffer of
  // 10 starts at 7.
  long start = ((offset % n) + n) % n;
  for (std::size_t i = 0; i < source.size(); ++i)
    target[static_cast<std::size_t>((start + static_cast<long>(i)) % n)] += static_cast<float>(source[i] * gain);
}

void mixAt(Buffer& target, const Buffer& source, long offset, double gain) {
  for (std::size_t i = 0; i < source.size(); ++i) {
    long at = offset + static_cast<long>(i);
    if (at < 0 || at >= static_cast<long>(target.size())) continue;
    target[static_cast<std::size_t>(at)] += static_cast<float>(source[i] * gain);
  }
}

double peak(const Buffer& buffer) {
  double p = 0;
  for (float x : buffer) p = std::max(p, static_cast<double>(std::fabs(x)));
  return p;
}

void normalise(Buffer& buffer, double peakDb) {
  double p = peak(buffer);
  // Silence has no peak to scale from and stays as it is.
  if (p <= 0) return;
  double gain = dbToGain(peakDb) / p;
  for (float& x : buffer) x = static_cast<float>(x * gain);
}

void fadeOutTail(Buffer& buffer, double seconds) {
  int n = std::min(samplesFor(seconds), static_cast<int>(buffer.size()));
  for (int i = 0; i < n; ++i) {
    std::size_t at = buffer.size() - static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
    // Counting from i + 1 makes the last factor exactly zero: four samples get about 0.85, 0.5,
    // 0.15 and 0.
    buffer[at] = static_cast<float>(buffer[at] * (1 - smoothStep((i + 1.0) / n)));
  }
}

}  // namespace synth
