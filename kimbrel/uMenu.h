// The main menu: five buttons over the menu picture; a held left button acts on the button
// under the mouse.
#pragma once

struct MenuButton {
  float X, Y, Width, Height;
};

// Buttons[1..5]; entry 0 is unused.
extern MenuButton Buttons[6];

void SetUpButtons();
void MenuUpdate();  // main tick, state "menu"
void MenuDraw();    // draw dispatch, state "menu"

#include <string>

// Starts a game at the level whose file number is `number`: spike timer on, game music, the
// level tables reset and the level loaded (the state becomes "game").
void StartGame(const std::string& number);
