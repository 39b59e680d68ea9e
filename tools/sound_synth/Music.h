#pragma once
// The two music tracks. A track is an intro followed by a loop of whole bars that starts exactly at
// LOOP_START_SECONDS: the game plays it from there and repeats only that part, so the loop is
// rendered as one period of an endless signal (notes, reverb and filter tails that run past its end
// wrap round to its start) and its last sample leads into its first as smoothly as any two
// neighbouring samples. The intro ends with the loop's own closing bars faded in, so playing the
// file from its beginning reaches the loop just as a repetition does. Build-time only.
#include <functional>
#include <string>

#include "Dsp.h"

namespace synth {

constexpr double LOOP_START_SECONDS = 5.3;
constexpr double MUSIC_PEAK_DB = -3.0;

// Collects one loop's notes on a dry and a reverb-send bus; positions are in beats from the loop's
// start and wrap round its end.
class LoopBuilder {
public:
  LoopBuilder(double bpm, int bars);

  double bpm() const { return bpm_; }
  int bars() const { return bars_; }
  double beatSeconds() const { return 60.0 / bpm_; }
  long beatSamples() const { return beatSamples_; }
  long length() const { return static_cast<long>(dry_.size()); }

  void add(double beat, const Buffer& sound, double gain, double reverbSend = 0);

  // Plays a line of notes from a beat on: "E5/2 G5/1 r/1 | C6/4", durations in eighths, "r" a rest,
  // "|" a bar line (checked to fall on a bar). voice renders a note of a frequency held for seconds.
  void line(double startBeat, const std::string& notes, const std::function<Buffer(double, double)>& voice,
            double gain, double reverbSend = 0);

  // One period of the finished loop: dry plus reverb, low-passed and free of offset, all processed as
  // an endless repetition.
  Buffer mix(double reverbReturn, double lowPassHz) const;

private:
  double bpm_;
  int bars_;
  long beatSamples_;
  Buffer dry_;
  Buffer send_;
};

struct Song {
  std::string name;
  double bpm;
  int bars;
  // Bars of the loop's ending that the intro fades in before the loop starts.
  int preRollBars;
  double reverbReturn;
  double lowPassHz;
  std::function<void(LoopBuilder&)> compose;
  // Sounds of the intro before the pre-roll, in seconds from the file's start; they must be over
  // before the loop starts.
  std::function<void(Buffer& intro, Buffer& introSend)> intro;
};

Song menuSong();
Song gameSong();

// The whole file's samples: intro, then exactly one loop period from LOOP_START_SECONDS on.
Buffer renderSong(const Song& song);

}  // namespace synth
