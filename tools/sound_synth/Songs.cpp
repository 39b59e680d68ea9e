// The scores of the two tracks. The menu music is bright and bouncy (C major, 120 beats a minute,
// mallet lead over strummed off-beats, kick, clap and hats); the game music is calm so it stays out
// of the way of thinking (F major, 100 beats a minute, flute over electric-piano arpeggios, a pad
// and a soft shaker). Each is sixteen bars: a phrase, its answer, a middle part and a return, so
// the loop is long enough not to tire in minutes of play.
#include <string>
#include <vector>

#include "Instruments.h"
#include "Music.h"

namespace synth {

namespace in = instruments;

namespace {

struct Chord {
  std::vector<std::string> upper;  // voicing for strums, arpeggios or the pad
  std::string root;                // bass
  std::string fifth;
  std::string octave;
};

double f(const std::string& name) { return noteFrequency(name); }

// --- the menu music

const std::vector<std::string> MENU_MELODY = {
    // A: the phrase and its answer
    "E5/2 G5/1 C6/1 B5/2 G5/2 | A5/3 G5/1 E5/2 C5/2 | F5/2 A5/1 C6/1 A5/2 F5/2 | G5/3 F5/1 E5/2 D5/2 |",
    "E5/2 G5/1 C6/1 E6/2 D6/1 C6/1 | A5/2 C6/1 A5/1 G5/2 E5/2 | F5/1 G5/1 A5/1 C6/1 D6/2 C6/1 A5/1 |"
    " G5/4 r/2 G5/1 A5/1 |",
    // B: the middle part, then the way home
    "A5/2 A5/1 G5/1 A5/2 C6/2 | B5/2 B5/1 A5/1 B5/2 D6/2 | G5/2 E5/1 G5/1 B5/2 G5/2 | A5/3 B5/1 C6/2 E6/2 |",
    "F6/2 E6/1 D6/1 C6/2 A5/2 | D6/2 C6/1 B5/1 G5/2 B5/2 | C6/2 G5/1 E5/1 G5/2 E5/1 D5/1 | C5/4 r/2 C5/1 D5/1 |",
};

std::vector<Chord> menuChords() {
  Chord c{{"C4", "E4", "G4"}, "C3", "G2", "C4"};
  Chord am{{"C4", "E4", "A4"}, "A2", "E2", "A3"};
  Chord fm{{"C4", "F4", "A4"}, "F2", "C3", "F3"};
  Chord g{{"B3", "D4", "G4"}, "G2", "D3", "G3"};
  Chord em{{"B3", "E4", "G4"}, "E2", "B2", "E3"};
  return {c, am, fm, g, c, am, fm, g, fm, g, em, am, fm, g, c, c};
}

void composeMenu(LoopBuilder& b) {
  Noise noise(0x6D656E75);
  auto lead = [](double freq, double held) { return in::mallet(freq, held, 1.0); };
  double beat = 0;
  for (const std::string& phrase : MENU_MELODY) {
    b.line(beat, phrase, lead, 0.5, 0.25);
    beat += 16;
  }

  std::vector<Chord> chords = menuChords();
  for (int bar = 0; bar < b.bars(); ++bar) {
    const Chord& chord = chords[static_cast<std::size_t>(bar)];
    double at = bar * 4.0;
    bool middle = bar >= 8 && bar < 12;

    // Off-beat strums, each string a little after the one below.
    for (double off : {0.5, 1.5, 2.5, 3.5}) {
      for (std::size_t s = 0; s < chord.upper.size(); ++s) {
        double velocity = noise.between(0.8, 1.0);
        b.add(at + off + 0.016 * static_cast<double>(s), in::pluck(f(chord.upper[s]), velocity, noise), 0.16, 0.2);
      }
    }

    // Bass: a long root, a pickup, the fifth and the octave; the middle part walks in quarters.
    double q = b.beatSeconds();
    if (middle) {
      const std::string walk[] = {chord.root, chord.fifth, chord.octave, chord.fifth};
      for (int k = 0; k < 4; ++k) b.add(at + k, in::bass(f(walk[k]), q * 0.85, 0.95), 0.5);
    } else {
      b.add(at, in::bass(f(chord.root), q * 1.35, 1.0), 0.5);
      b.add(at + 1.5, in::bass(f(chord.root), q * 0.4, 0.8), 0.5);
      b.add(at + 2, in::bass(f(chord.fifth), q * 0.85, 0.9), 0.5);
      b.add(at + 3, in::bass(f(chord.octave), q * 0.85, 0.85), 0.5);
    }

    // Drums: kick on one and three (and a push before three every fourth bar), clap on two and four,
    // hats on every eighth with the off-beats on top.
    b.add(at, in::kick(1.0), 0.55);
    b.add(at + 2, in::kick(0.9), 0.55);
    if (bar % 4 == 3) b.add(at + 1.5, in::kick(0.6), 0.55);
    b.add(at + 1, in::clap(1.0, noise), 0.2, 0.25);
    b.add(at + 3, in::clap(1.0, noise), 0.2, 0.25);
    for (int e = 0; e < 8; ++e) b.add(at + e * 0.5, in::hat(e % 2 ? 1.0 : 0.55, noise), 0.09);
    if (bar == b.bars() - 1) {
      // A small fill into the top of the loop.
      b.add(at + 3.5, in::clap(0.7, noise), 0.16, 0.25);
      b.add(at + 3.75, in::clap(0.8, noise), 0.16, 0.25);
    }

    // A sparkle on the answer and on the return.
    if ((bar >= 4 && bar < 8) || bar >= 12) {
      double sparkle = semitones(f(chord.upper.back()), 24);
      b.add(at, in::bell(sparkle, 0.9, 0.7), 0.09, 0.5);
      b.add(at + 2.5, in::bell(semitones(f(chord.upper.front()), 24), 0.7, 0.6), 0.07, 0.5);
    }
  }
}

void menuIntro(Buffer& intro, Buffer& send) {
  const char* rise[] = {"C5", "E5", "G5", "C6"};
  for (int k = 0; k < 4; ++k) {
    Buffer note = in::mallet(f(rise[k]), 0.12, 0.9);
    long at = samplesFor(0.05 + 0.125 * k);
    mixAt(intro, note, at, 0.5);
    mixAt(send, note, at, 0.5 * 0.3);
  }
  Buffer chime = in::bell(f("C6"), 1.0, 0.8);
  mixAt(intro, chime, samplesFor(0.55), 0.25);
  mixAt(send, chime, samplesFor(0.55), 0.25 * 0.5);
}

// --- the game music

const std::vector<std::string> GAME_MELODY = {
    "A4/4 C5/2 A4/2 | D5/6 C5/2 | Bb4/4 D5/2 C5/2 | G4/6 r/2 |",
    "A4/2 C5/2 F5/4 | E5/4 C5/2 A4/2 | D5/3 C5/1 Bb4/2 A4/2 | G4/8 |",
    "F5/4 E5/2 D5/2 | D5/4 C5/2 Bb4/2 | C5/4 A4/2 C5/2 | E5/6 r/2 |",
    "F5/3 E5/1 D5/2 A4/2 | Bb4/3 C5/1 D5/4 | E5/2 D5/2 C5/2 E5/2 | F5/6 r/2 |",
};

std::vector<Chord> gameChords() {
  Chord fm{{"F3", "C4", "F4", "A4"}, "F2", "C3", "F3"};
  Chord dm{{"D3", "A3", "D4", "F4"}, "D2", "A2", "D3"};
  Chord bb{{"Bb2", "F3", "Bb3", "D4"}, "Bb1", "F2", "Bb2"};
  Chord c{{"C3", "G3", "C4", "E4"}, "C2", "G2", "C3"};
  Chord am{{"A2", "E3", "A3", "C4"}, "A1", "E2", "A2"};
  return {fm, dm, bb, c, fm, am, bb, c, dm, bb, fm, c, dm, bb, c, fm};
}

void composeGame(LoopBuilder& b) {
  Noise noise(0x67616D65);
  auto lead = [](double freq, double held) { return in::flute(freq, held, 1.0); };
  double beat = 0;
  for (const std::string& phrase : GAME_MELODY) {
    b.line(beat, phrase, lead, 0.36, 0.35);
    beat += 16;
  }

  std::vector<Chord> chords = gameChords();
  const int ARPEGGIO[] = {0, 1, 2, 3, 2, 1, 2, 1};
  double q = b.beatSeconds();
  for (int bar = 0; bar < b.bars(); ++bar) {
    const Chord& chord = chords[static_cast<std::size_t>(bar)];
    double at = bar * 4.0;

    for (int e = 0; e < 8; ++e) {
      double velocity = (e % 2 ? 0.55 : 0.75) * noise.between(0.9, 1.0);
      const std::string& note = chord.upper[static_cast<std::size_t>(ARPEGGIO[e])];
      b.add(at + e * 0.5, in::electricPiano(f(note), q * 0.8, velocity), 0.16, 0.3);
    }
    // The pad plays the chord's upper three notes an octave up, overlapping into the next bar.
    for (std::size_t s = 1; s < chord.upper.size(); ++s)
      b.add(at, in::pad(semitones(f(chord.upper[s]), 12), q * 3.4, 1.0), 0.055, 0.6);

    b.add(at, in::bass(f(chord.root), q * 1.8, 0.9), 0.45);
    b.add(at + 2, in::bass(f(chord.root), q * 0.85, 0.7), 0.45);
    b.add(at + 3, in::bass(f(chord.fifth), q * 0.85, 0.7), 0.45);

    b.add(at, in::kick(0.7), 0.32);
    b.add(at + 2.5, in::kick(0.5), 0.32);
    for (int e = 0; e < 8; ++e) b.add(at + e * 0.5, in::shaker(e % 2 ? 0.6 : 0.35, noise), 0.1, 0.2);

    // Soft bells through the second half lift it without getting busier.
    if (bar >= 8) {
      b.add(at, in::bell(semitones(f(chord.upper[2]), 12), 0.8, 0.9), 0.06, 0.6);
      b.add(at + 2, in::bell(semitones(f(chord.upper[3]), 12), 0.6, 0.9), 0.05, 0.6);
    }
  }
}

void gameIntro(Buffer& intro, Buffer& send) {
  Buffer chime = in::bell(f("F5"), 0.9, 1.0);
  mixAt(intro, chime, samplesFor(0.02), 0.2);
  mixAt(send, chime, samplesFor(0.02), 0.2 * 0.6);
}

}  // namespace

Song menuSong() { return {"main", 120, 16, 2, 0.3, 9000, composeMenu, menuIntro}; }

Song gameSong() { return {"background", 100, 16, 2, 0.35, 7000, composeGame, gameIntro}; }

}  // namespace synth
