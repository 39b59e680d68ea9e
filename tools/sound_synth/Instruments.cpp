/*
 * Renders single notes and drum hits, each into its own mono buffer starting at time zero. Pitched
 * sounds mostly sum sine partials under an envelope, while the pluck feeds noise round a delay
 * loop and the clap, hat and shaker shape filtered noise. Velocity scales the result. Noise
 * generators are passed by reference and move on with each hit, so repeated hits differ and the
 * order of calls affects the samples.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace synth::instruments {

namespace {

// A sine partial of fixed frequency, silent when it would come too close to Nyquist.
double partial(double t, double frequency, double phase = 0) {
  // A bell at 2093 Hz keeps its 5.4 partial near 11300 Hz but loses the 8.93 one near 18700 Hz.
  if (frequency >= PARTIAL_LIMIT_HZ) return 0;
  return std::sin(TWO_PI * frequency * t + phase);
}

Buffer sized(double seconds) { return Buffer(static_cast<std::size_t>(samplesFor(seconds)), 0.0f); }

// Shapes noise into a buffer: filter, then envelope by time.
template <class Envelope>
Buffer shapedNoise(double seconds, Noise& noise, Biquad filter, Envelope envelope) {
  Buffer out = sized(seconds);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    // The filter was passed by value, so each hit starts from the state the caller gave it, while
    // the noise continues from the last hit.
    out[i] = static_cast<float>(filter.process(static_cast<float>(noise.next())) * envelope(t));
  }
  fadeOutTail(out, 0.005);
  return out;
}

}  // namespace

Buffer mallet(double frequency, double held, double velocity) {
  // Even the shortest note gets 50 ms before damping starts.
  held = std::max(held, 0.05);
  double ring = 0.35;
  Buffer out = sized(held + ring);
  Adsr body{0.012, 0.15, 0.55, 0.12};
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    // Higher partials fade faster, so the tap gives way to a plain tone: after 60 ms the 3.98
    // partial is down to 37%, the fundamental only to about 88%.
    double strike = partial(t, frequency) * 0.7 * std::exp(-t / 0.45) +
                    partial(t, frequency * 3.98) * 0.22 * std::exp(-t / 0.06) +
                    partial(t, frequency * 9.2) * 0.05 * std::exp(-t / 0.012);
    // The bar is damped once the note is over, so fast lines stay clear.
    strike *= smoothStep(t / 0.0015) * (1 - smoothStep((t - held) / ring));
    double sustain = body.at(t, held) * 0.25 * (partial(t, frequency) + 0.3 * partial(t, 2 * frequency));
    out[i] = static_cast<float>(velocity * (strike + sustain));
  }
  return out;
}

// A plucked string by Karplus-Strong: about one period of filtered noise goes round a delay one
// period long, and the repetition is heard as pitch.
Buffer pluck(double frequency, double velocity, Noise& noise) {
  double period = static_cast<double>(RATE) / frequency;
  int delay = static_cast<int>(std::floor(period));
  // At 440 Hz the period is 100.23 samples, so delay is 100 and weight 0.23. Without the fraction,
  // the string would sound slightly sharp.
  double weight = period - delay;  // loop delay is delay + weight at low frequencies
  Buffer out = sized(0.7);
  Biquad soften = Biquad::lowPass(std::min(4 * frequency, 5000.0));
  int excitation = delay + 1;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    double x = i < excitation ? soften.process(static_cast<float>(noise.next())) : 0.0;
    double feedback = 0;
    if (i - delay >= 0) {
      double a = out[static_cast<std::size_t>(i - delay)];
      double b = i - delay - 1 >= 0 ? out[static_cast<std::size_t>(i - delay - 1)] : 0.0;
      // Interpolating between two neighbours gives the fractional delay and also dulls the tone a
      // little on each pass. The factor 0.994 must stay below 1 for the string to die away; higher
      // notes make more passes per second and fade sooner.
      feedback = 0.994 * ((1 - weight) * a + weight * b);
    }
    out[static_cast<std::size_t>(i)] = static_cast<float>(x + feedback);
  }
  // Remove the excitation's offset and bring the level to the velocity.
  Biquad dc = Biquad::highPass(40);
  processOnce(out, dc);
  // The noise burst gives each pluck a different level, so the peak is set to 1 before velocity
  // scales it. This follows the high-pass because removing the offset changes the peak.
  normalise(out, 0);
  for (float& s : out) s = static_cast<float>(s * velocity);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(out[i] * smoothStep(secondsAt(static_cast<int>(i)) / 0.002));
  fadeOutTail(out, 0.15);
  return out;
}

Buffer bass(double frequency, double held, double velocity) {
  Adsr env{0.006, 0.22, 0.6, 0.07};
  Buffer out = sized(env.length(held));
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    double tone = partial(t, frequency) + 0.3 * partial(t, 2 * frequency) + 0.1 * partial(t, 3 * frequency);
    // The envelope ends with the buffer, so no extra fade is needed.
    out[i] = static_cast<float>(velocity * env.at(t, held) * tone / 1.3);
  }
  return out;
}

Buffer flute(double frequency, double held, double velocity) {
  Adsr env{0.07, 0.25, 0.82, 0.28};
  Buffer out = sized(env.length(held));
  Oscillator osc;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    // The vibrato waits 0.25 s and reaches full depth at 0.75 s, about 7 cents either way, so
    // short notes stay straight.
    double vibrato = 1 + 0.004 * std::sin(TWO_PI * 5.2 * t) * smoothStep((t - 0.25) / 0.5);
    // One running phase for every partial keeps them locked through the vibrato.
    osc.next(frequency * vibrato);
    double p = osc.phase();
    double tone = std::sin(p) + 0.22 * std::sin(2 * p) + 0.08 * std::sin(3 * p) + 0.03 * std::sin(4 * p);
    // 1.33 is the sum of the partial amplitudes, which keeps the peak within velocity.
    out[i] = static_cast<float>(velocity * env.at(t, held) * tone / 1.33);
  }
  return out;
}

Buffer electricPiano(double frequency, double held, double velocity) {
  double release = 0.3;
  Buffer out = sized(held + release);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    // The modulation index sets the brightness. At velocity 1 it starts at 1.45, at 0.5 only at
    // 0.85, and both settle towards 0.25, so harder notes begin brighter.
    double index = 0.25 + 1.2 * velocity * std::exp(-t / 0.2);
    double modulator = std::sin(TWO_PI * frequency * t);
    double tone = std::sin(TWO_PI * frequency * t + index * modulator);
    double amp = std::exp(-t / 1.6) * smoothStep(t / 0.003) * (1 - smoothStep((t - held) / release));
    out[i] = static_cast<float>(velocity * amp * tone);
  }
  return out;
}

Buffer pad(double frequency, double held, double velocity) {
  Adsr env{0.6, 0.8, 0.75, 1.1};
  Buffer out = sized(env.length(held));
  // Three slightly detuned voices beat slowly against each other: at 440 Hz the outer two lie
  // about 0.6 Hz below and 0.7 Hz above the middle one.
  const double detune[] = {-0.0014, 0.0, 0.0017};
  // Different starting phases keep the voices from all beginning in step.
  const double phase[] = {0.0, 2.1, 4.3};
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    double tone = 0;
    for (int v = 0; v < 3; ++v) {
      double f = frequency * (1 + detune[v]);
      tone += partial(t, f, phase[v]) + 0.3 * partial(t, 2 * f, phase[v]) + 0.1 * partial(t, 3 * f, phase[v]);
    }
    out[i] = static_cast<float>(velocity * env.at(t, held) * tone / 4.2);
  }
  return out;
}

Buffer bell(double frequency, double velocity, double ring) {
  struct Part {
    double ratio, amp, decay;
  };
  // Ratios that are not whole numbers give the metallic colour. Decays are multiples of ring, so
  // one value stretches the whole bell.
  const Part parts[] = {{1.0, 1.0, 1.1}, {2.0, 0.45, 0.7}, {2.76, 0.3, 0.45}, {5.4, 0.15, 0.22}, {8.93, 0.07, 0.1}};
  Buffer out = sized(1.6 * ring);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    double tone = 0;
    for (const Part& p : parts) tone += p.amp * partial(t, frequency * p.ratio) * std::exp(-t / (p.decay * ring));
    out[i] = static_cast<float>(velocity * smoothStep(t / 0.001) * tone / 1.6);
  }
  // The fundamental is still at about 23% of its starting level when the buffer ends, so cutting
  // it there without a fade would click.
  fadeOutTail(out, 0.2 * ring);
  return out;
}

Buffer kick(double velocity) {
  Buffer out = sized(0.35);
  Oscillator osc;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    // The pitch drops from 141 Hz towards 46 Hz. The oscillator adds up phase sample by sample;
    // computing the sine from f * t would bend the pitch wrongly while f changes.
    double f = 46 + 95 * std::exp(-t / 0.03);
    out[i] = static_cast<float>(velocity * osc.next(f) * std::exp(-t / 0.13) * smoothStep(t / 0.0015));
  }
  fadeOutTail(out, 0.05);
  return out;
}

Buffer clap(double velocity, Noise& noise) {
  Buffer out = shapedNoise(0.3, noise, Biquad::bandPass(1300, 0.9), [](double t) {
    // Three quick slaps blur into one clap.
    double slaps = 0;
    // Each slap has fallen to about 16% when the next one starts 11 ms later, so they remain
    // distinct; the longer tail begins with the third.
    for (double at : {0.0, 0.011, 0.022}) slaps += t >= at ? std::exp(-(t - at) / 0.006) : 0.0;
    double tail = t >= 0.022 ? std::exp(-(t - 0.022) / 0.07) : 0.0;
    return smoothStep(t / 0.0008) * (0.5 * slaps + tail);
  });
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = secondsAt(static_cast<int>(i));
    // The 190 Hz body is added after the noise has been faded, and has itself decayed to almost
    // nothing by 0.3 s.
    out[i] = static_cast<float>(velocity * (2.2 * out[i] + 0.25 * partial(t, 190) * std::exp(-t / 0.035)));
  }
  return out;
}

Buffer hat(double velocity, Noise& noise) {
  Buffer out = shapedNoise(0.09, noise, Biquad::highPass(7000), [](double t) {
    return smoothStep(t / 0.0006) * std::exp(-t / 0.018);
  });
  for (float& s : out) s = static_cast<float>(s * velocity * 1.6);
  return out;
}

Buffer shaker(double velocity, Noise& noise) {
  Buffer out = shapedNoise(0.13, noise, Biquad::bandPass(6200, 1.1), [](double t) {
    // The decay waits until the 12 ms rise is complete, so the swell reaches full level before
    // falling.
    return smoothStep(t / 0.012) * (t < 0.012 ? 1.0 : std::exp(-(t - 0.012) / 0.035));
  });
  for (float& s : out) s = static_cast<float>(s * velocity * 2.0);
  return out;
}

}  // namespace synth::instruments
