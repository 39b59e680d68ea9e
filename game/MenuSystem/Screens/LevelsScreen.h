#pragma once
// The level selection: 24 level tiles that drop into six columns and four rows, open or locked as
// the saved progress says, a Back button that rises into view once the tiles have landed, and the
// sound and More Games icons. Its origin is the design centre. Reports "level_select" when shown.
// Built by the screen manager for each appearance; loop thread only.
#include <functional>
#include <memory>
#include <vector>

#include "MenuSystem/MenuElements/LevelSelection.h"
#include "MenuSystem/MenuElements/MenuButton.h"
#include "MenuSystem/Screens/BaseScreen.h"

namespace game {

class ScreenManager;

class LevelsScreen : public BaseScreen {
public:
  static constexpr int COLUMNS = 6;

  explicit LevelsScreen(std::weak_ptr<ScreenManager> manager);
  ~LevelsScreen() override;

  // Implements BaseScreen.
  void Show() override;
  void Hide() override;

  const std::vector<std::shared_ptr<LevelSelection>>& tiles() const { return tiles_; }
  const std::shared_ptr<MenuButton>& backButton() const { return back_; }
  // True once the tiles' entry has ended and the open ones take clicks.
  bool tilesListening() const { return tilesListening_; }
  // The design-space y of a tile's row once it has landed (relative to the centre).
  static double rowY(int level);
  static double columnX(int level);

private:
  void entryEnded();
  // The Back button leaves, then the tiles fall away; the end of the last tile's fall runs endAction.
  void exit(std::function<void()> endAction);
  void tileClicked(int level);

  std::weak_ptr<ScreenManager> manager_;
  std::shared_ptr<MenuButton> back_;
  std::vector<std::shared_ptr<LevelSelection>> tiles_;
  std::shared_ptr<MenuButton> sound_;
  std::shared_ptr<MenuButton> moreGames_;
  bool tilesListening_ = false;
};

}  // namespace game
