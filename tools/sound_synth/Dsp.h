#pragma once
// Signal building blocks for the sound synthesiser: sample buffers, note pitches, envelopes, a
// deterministic noise source, filters and a small reverb. Everything is mono float at 44.1 kHz and
// deterministic, so the same program always writes the same bytes. Build-time only.
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
// Partials above this are left out: far from Nyquist, so nothing folds back, and soft to the ear.
constexpr double PARTIAL_LIMIT_HZ = 12000;

using Buffer = std::vector<float>;

int samplesFor(double seconds);
double secondsAt(int sample);

// Equal temperament from A4 = 440 Hz; names like "C5", "Bb3", "F#4". Throws std::invalid_argument.
double noteFrequency(const std::string& name);
double semitones(double frequency, double steps);

double dbToGain(double db);

// A fixed-seed generator (xorshift64*): the same noise on every build and every machine.
class Noise {
public:
  explicit Noise(std::uint64_t seed);
  // Uniform in [-1, 1).
  double next();
  // Uniform in [lo, hi).
  double between(double lo, double hi);

private:
  std::uint64_t state_;
};

// Attack, decay to a sustain level, hold while the note is held, release. Attack and release are
// raised-cosine curves so a note never starts or ends with a step.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 1.0;
  double release = 0.05;

  // held: how long the note is held before its release begins.
  double at(double t, double held) const;
  double length(double held) const { return held + release; }
};

// A raised-cosine ramp from 0 at x <= 0 to 1 at x >= 1.
double smoothStep(double x);

// A sine oscillator with its own phase, so frequency can change sample by sample without steps.
class Oscillator {
public:
  double next(double frequency);
  double phase() const { return phase_; }

private:
  double phase_ = 0;
};

// Second-order sections (RBJ cookbook forms).
class Biquad {
public:
  static Biquad lowPass(double cutoff, double q = 0.7071);
  static Biquad highPass(double cutoff, double q = 0.7071);
  static Biquad bandPass(double centre, double q);
  float process(float x);
  void reset();

private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A mono Schroeder room: parallel damped combs into series all-passes. Used as a send effect.
class Reverb {
public:
  explicit Reverb(double roomSize = 0.8, double damping = 0.35);
  float process(float x);

private:
  struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  double feedback_;
  double damping_;
};

// Runs a stateful processor over a buffer that repeats forever: one pass to settle its state on the
// end of the loop, then the pass that writes. The result repeats without a seam as long as the
// processor's memory is shorter than the buffer.
template <class Processor>
void processLooped(Buffer& buffer, Processor& processor) {
  for (float x : buffer) processor.process(x);
  for (float& x : buffer) x = processor.process(x);
}

template <class Processor>
void processOnce(Buffer& buffer, Processor& processor) {
  for (float& x : buffer) x = processor.process(x);
}

// Adds source into target at offset, wrapping around the end (for loops) or dropping what falls
// outside (for one-shot buffers).
void mixWrapped(Buffer& target, const Buffer& source, long offset, double gain);
void mixAt(Buffer& target, const Buffer& source, long offset, double gain);

double peak(const Buffer& buffer);
// Scales so the highest peak sits at the given level.
void normalise(Buffer& buffer, double peakDb);
// Brings the last samples smoothly to zero.
void fadeOutTail(Buffer& buffer, double seconds);

}  // namespace synth
