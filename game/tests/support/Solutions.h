#pragma once
// The recorded solution of every built-in level: the placements, all made before the first start, that
// win it. Each placement names the element-menu button (1 for the first entry) and the cell (x from the
// document's row, y from its column). Test-only.
#include <vector>

#include "LevelSolver.h"

namespace game::solver {

struct LevelSolution {
  int level = 0;
  std::vector<Placement> placements;
};

inline std::vector<LevelSolution> recordedSolutions() {
  return {
      {1, {{1, 15, 8}}},
      {2, {{1, 9, 8}}},
      {3, {{1, 11, 2}}},
      {4, {{1, 6, 4}}},
      {5, {{1, 7, 5}, {1, 9, 3}}},
      {6, {{2, 3, 7}, {1, 5, 6}}},
      {7, {{2, 11, 2}, {1, 13, 3}}},
      {8, {{1, 13, 1}, {2, 15, 5}}},
      {9, {{2, 4, 1}, {1, 4, 3}}},
      {10, {{1, 15, 7}}},
      {11, {{2, 8, 4}, {1, 10, 4}}},
      {12, {{1, 10, 2}, {2, 12, 2}}},
      {13, {{1, 5, 5}, {2, 5, 7}}},
      {14, {{1, 1, 1}, {2, 3, 3}}},
      {15, {{1, 11, 3}, {2, 13, 4}}},
      {16, {{1, 9, 2}, {2, 10, 3}, {1, 11, 0}}},
      {17, {{1, 5, 2}, {2, 5, 3}, {1, 6, 6}}},
      {18, {{1, 11, 6}, {2, 12, 3}, {2, 13, 5}}},
      {19, {{4, 6, 3}, {2, 7, 1}, {3, 8, 2}, {1, 8, 3}}},
      {20, {{2, 4, 5}, {1, 4, 2}, {2, 3, 4}}},
      {21, {{1, 14, 7}, {1, 13, 5}}},
      {22, {{1, 6, 4}, {2, 6, 3}}},
      {23, {{2, 10, 3}, {1, 11, 1}}},
      {24, {{2, 5, 2}, {3, 6, 4}, {1, 8, 3}}},
  };
}

}  // namespace game::solver
