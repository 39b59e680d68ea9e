#include "Effects.h"

#include <cmath>

#include "Instruments.h"

namespace synth {

namespace {

Buffer sized(double seconds) { return Buffer(static_cast<std::size_t>(samplesFor(seconds)), 0.0f); }

double at(std::size_t i) { return secondsAt(static_cast<int>(i)); }

// An exponential glide from one frequency to another over a time, then holding the second.
double glide(double t, double from, double to, double over) {
  double x = t >= over ? 1.0 : t / over;
  return from * std::pow(to / from, x);
}

// Adds a little room to a finished effect; the buffer is long enough for the tail.
void addRoom(Buffer& buffer, double amount) {
  Buffer wet = buffer;
  Reverb room(0.55, 0.45);
  processOnce(wet, room);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<float>(buffer[i] + amount * wet[i]);
}

void finish(Buffer& buffer, double peakDb, double fadeSeconds) {
  Biquad offset = Biquad::highPass(30);
  processOnce(buffer, offset);
  fadeOutTail(buffer, fadeSeconds);
  normalise(buffer, peakDb);
}

// The hero pushes off: a short upward blip.
Buffer stepStart() {
  Buffer out = sized(0.14);
  Oscillator osc;
  Noise noise(0x6A756D70);
  Biquad puff = Biquad::bandPass(2200, 1.5);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = at(i);
    double tone = osc.next(glide(t, 330, 700, 0.08));
    double env = smoothStep(t / 0.003) * std::exp(-t / 0.038);
    double air = puff.process(static_cast<float>(noise.next())) * std::exp(-t / 0.012);
    out[i] = static_cast<float>(env * tone + 0.3 * air);
  }
  finish(out, -12, 0.03);
  return out;
}

// A soft footfall: a low falling thump with a tap on top.
Buffer landing() {
  Buffer out = sized(0.17);
  Oscillator osc;
  Noise noise(0x6C616E64);
  Biquad tap = Biquad::lowPass(1400);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = at(i);
    double thump = osc.next(glide(t, 190, 85, 0.07)) * std::exp(-t / 0.045);
    double contact = tap.process(static_cast<float>(noise.next())) * std::exp(-t / 0.01);
    out[i] = static_cast<float>(smoothStep(t / 0.002) * (thump + 0.9 * contact));
  }
  finish(out, -10, 0.03);
  return out;
}

// Turning on the spot: two quick wooden ticks, the second higher.
Buffer turn() {
  Buffer out = sized(0.19);
  auto tick = [&](double start, double frequency) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      double t = at(i) - start;
      if (t < 0) continue;
      double body = std::sin(TWO_PI * frequency * t) * std::exp(-t / 0.018) +
                    0.3 * std::sin(TWO_PI * frequency * 2.45 * t) * std::exp(-t / 0.007);
      out[i] = static_cast<float>(out[i] + smoothStep(t / 0.001) * body);
    }
  };
  tick(0.0, 1050);
  tick(0.07, 1400);
  finish(out, -11, 0.03);
  return out;
}

// A conveyor belt carrying the hero: a low ratcheting whirr that winds up.
Buffer conveyorBelt() {
  double length = 0.42;
  Buffer out = sized(length);
  Noise noise(0x62656C74);
  Biquad clickTone = Biquad::bandPass(2800, 2.0);
  Biquad mellow = Biquad::lowPass(3200);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = at(i);
    double base = glide(t, 92, 122, length);
    phase += TWO_PI * base / RATE;
    double hum = 0;
    for (int k = 1; k <= 18; ++k) hum += std::sin(k * phase) / k;  // a soft, band-limited saw
    double ratchet = 0.5 + 0.5 * std::cos(TWO_PI * 26 * t);
    double clicks = clickTone.process(static_cast<float>(noise.next())) * std::pow(ratchet, 12);
    double env = smoothStep(t / 0.02) * (1 - smoothStep((t - (length - 0.09)) / 0.09));
    out[i] = static_cast<float>(env * (0.35 * hum * (0.6 + 0.4 * ratchet) + 1.6 * clicks));
  }
  processOnce(out, mellow);
  finish(out, -10, 0.01);
  return out;
}

// Beaming away or in: a shimmering upward sweep with a rising sparkle.
Buffer teleport() {
  Buffer out = sized(0.95);
  Oscillator carrier;
  double sweep = 0.45;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = at(i);
    double freq = glide(t, 380, 1500, sweep) * (1 + 0.03 * std::sin(TWO_PI * 14 * t));
    double tone = carrier.next(freq);
    double shimmer = std::sin(3 * carrier.phase()) * 0.25;
    double env = smoothStep(t / 0.02) * (1 - smoothStep((t - 0.3) / 0.25));
    out[i] = static_cast<float>(0.5 * env * (tone + shimmer));
  }
  const char* sparkle[] = {"C6", "E6", "G6", "C7"};
  for (int k = 0; k < 4; ++k)
    mixAt(out, instruments::bell(noteFrequency(sparkle[k]), 0.8, 0.35), samplesFor(0.06 + 0.07 * k), 0.35);
  addRoom(out, 0.35);
  finish(out, -6, 0.12);
  return out;
}

// Falling into lava: a sad falling tone with a widening wobble, over a short sizzle.
Buffer death() {
  Buffer out = sized(0.95);
  Noise noise(0x64656164);
  Biquad sizzleBand = Biquad::highPass(3000);
  Biquad brass = Biquad::lowPass(2600);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = at(i);
    double wobble = 1 + 0.025 * std::sin(TWO_PI * 7 * t) * smoothStep(t / 0.4);
    phase += TWO_PI * glide(t, 660, 165, 0.6) * wobble / RATE;
    double tone = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) + 0.15 * std::sin(4 * phase);
    double env = smoothStep(t / 0.01) * (1 - smoothStep((t - 0.5) / 0.35));
    double sizzle = sizzleBand.process(static_cast<float>(noise.next())) * std::exp(-t / 0.18) *
                    (0.6 + 0.4 * std::sin(TWO_PI * 31 * t));
    out[i] = static_cast<float>(0.5 * env * tone + 0.35 * sizzle);
  }
  processOnce(out, brass);
  addRoom(out, 0.25);
  finish(out, -6, 0.1);
  return out;
}

// A key opening its walls: a bright two-note chime, a fifth up.
Buffer button() {
  Buffer out = sized(0.8);
  mixAt(out, instruments::bell(noteFrequency("E6"), 1.0, 0.45), 0, 0.8);
  mixAt(out, instruments::bell(noteFrequency("B6"), 1.0, 0.5), samplesFor(0.09), 0.7);
  addRoom(out, 0.3);
  finish(out, -7, 0.15);
  return out;
}

}  // namespace

std::vector<NamedSound> renderEffects() {
  return {{"jump_start", stepStart()}, {"land", landing()},   {"rotate", turn()},    {"transporter", conveyorBelt()},
          {"teleport", teleport()},    {"dead", death()},     {"button", button()}};
}

}  // namespace synth
