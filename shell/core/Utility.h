#pragma once
// Small shared helpers of the shell: the pool shuffle, and the clamped random index. Stateless; the
// numbers come from the installed random source. Loop thread only.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/RandomSource.h"

namespace shell {

class Utility {
public:
  // floor(r * size) for a draw r, kept inside the list even when a source answers 1 or more (or
  // below 0). Size must be above 0.
  static std::size_t indexFor(double r, std::size_t size);
  // A random index below size from the installed source (size above 0).
  static std::size_t randomIndex(std::size_t size);
  static double random();

  // For i from the last index down to 1, swaps i with a j drawn below i (never i itself): a random
  // cyclic permutation, so every element moves on every call.
  template <class T>
  static void shuffleKnuth(std::vector<T>& items) {
    for (std::size_t i = items.size(); i-- > 1;) {
      const std::size_t j = randomIndex(i);
      std::swap(items[i], items[j]);
    }
  }
};

}  // namespace shell
