// The main menu: the menu picture (which carries the five captions) and the cursor; a held left
// button acts on the button under the mouse. Relies on the game's level loading for a new game.
#include "uMenu.h"

#include "Kimbrel.h"
#include "Music.h"
#include "OMEGA.h"
#include "PodMenu.h"
#include "uCollision.h"
#include "uLevel.h"
#include "uLoad.h"

void SetUpButtons() {
  Buttons[0] = {0, 0, 0, 0};
  Buttons[1] = {10, 30, 500, 130};   // new game
  Buttons[2] = {10, 210, 500, 130};  // level-number prompt
  Buttons[3] = {10, 360, 500, 130};  // champions table
  Buttons[4] = {10, 510, 500, 130};  // credits
  Buttons[5] = {10, 650, 500, 130};  // quit
}

// A game starts from level `number` (the new-game button and the level prompt).
void StartGame(const std::string& number) {
  SpikeTimer->Active = 1;
  PlayMusic("music\\game.mp3", true);
  ResetLevel();
  LoadLevel(number);
}

void MenuUpdate() {
  if (!Mouse_Down(1)) return;
  switch (ButtonAt(static_cast<float>(Mouse_X()), static_cast<float>(Mouse_Y()))) {
    case 1:
      LevelNumber = 1;
      StartGame("1");
      break;
    case 2:
      Key_BeginReadText(nullptr);
      State = "load";
      break;
    case 3:
      EnterChampion(-10000, "noname");
      break;
    case 4:
      State = "avtors";
      break;
    case 5:
      OE_Quit();
      break;
    default:
      break;
  }
}

void MenuDraw() {
  SSprite_Draw(Tex.MenuBackground, 0, 0, 1024, 768, 255, 0, 1);
  SSprite_Draw(Tex.Cursor, static_cast<float>(Mouse_X() - 32), static_cast<float>(Mouse_Y() - 32),
               64, 64, 255, 0, 1);
}
