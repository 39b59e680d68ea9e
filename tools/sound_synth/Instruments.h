#pragma once
// The synthesiser's instruments: each renders one note into a buffer of its own length, starting at
// silence and ending at silence, peak near its velocity. Pitched voices use sine partials kept well
// below Nyquist; percussion is shaped noise from a fixed seed. Build-time only.
#include "Dsp.h"

namespace synth::instruments {

// A wooden mallet with a soft sustained body: bright, short attack, rings a little past its note.
Buffer mallet(double frequency, double held, double velocity);
// A plucked nylon string (Karplus-Strong), for off-beat chord strums.
Buffer pluck(double frequency, double velocity, Noise& noise);
// A round bass: fundamental with two low partials.
Buffer bass(double frequency, double held, double velocity);
// A breathy flute-like lead with delayed vibrato.
Buffer flute(double frequency, double held, double velocity);
// A soft electric piano (two-operator FM, ratio 1).
Buffer electricPiano(double frequency, double held, double velocity);
// A slow, warm pad of three slightly detuned voices.
Buffer pad(double frequency, double held, double velocity);
// An inharmonic bell.
Buffer bell(double frequency, double velocity, double ring = 1.0);

Buffer kick(double velocity);
Buffer clap(double velocity, Noise& noise);
Buffer hat(double velocity, Noise& noise);
Buffer shaker(double velocity, Noise& noise);

}  // namespace synth::instruments
