/*
 * Draws uniform doubles from a Mersenne Twister seeded once at construction.
 */
#include "core/RandomSource.h"

namespace shell {

SystemRandomSource::SystemRandomSource() : engine_(std::random_device{}()) {}

double SystemRandomSource::next() { return uniform_(engine_); }

}  // namespace shell
