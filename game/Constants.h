#pragma once
// The game's run-wide numbers: the design size of its drawing space, the number of levels, the level
// being played and the countdown that spaces the in-game adverts. Static; the two counters start at
// their first values with every load of the module and live for the run (reset puts them back, for
// tests). Loop thread only.
namespace game {

class Constants {
public:
  static constexpr int SCREEN_WIDTH = 640;
  static constexpr int SCREEN_HEIGHT = 480;
  static constexpr int LEVELS_COUNT = 24;
  // Finished levels between two adverts: the value levelsForAD starts from and goes back to.
  static constexpr int levelsCOUNTTOAD = 5;

  // The number of the level being played, 1 to LEVELS_COUNT; 1 at start.
  static int CURRENT_LEVEL;
  // Finished levels still to go before the next advert; kept in memory only.
  static int levelsForAD;

  // CURRENT_LEVEL back to 1 and levelsForAD back to levelsCOUNTTOAD.
  static void reset();
};

}  // namespace game
