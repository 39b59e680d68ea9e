#pragma once
// A menu item that runs its action string when the pointer is released over it: each ";" piece has
// configuration variables substituted and its first "showMenu" bound to the owner of its screen, then
// runs through ActionManager. Shows the hand cursor; rollover filters while the pointer is over it.
// Owned by its MenuItem; loop thread only. Its actions may replace the menu that holds it: the button
// keeps itself alive until its action list has finished.
#include "qvgamewrapper/menu/MenuItemBase.h"

namespace shell {

class CustomButton : public MenuItemBase {
public:
  CustomButton(MenuScreen& screen, pugi::xml_node item);

  void dispose() override;
  // The action string as a release over the button runs it.
  void runActions();

private:
  void listen();

  rt::ScopedListener overListener_;
  rt::ScopedListener outListener_;
  rt::ScopedListener upListener_;
  bool listening_ = false;
};

}  // namespace shell
