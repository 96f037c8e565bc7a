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
