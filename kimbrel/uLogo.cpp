// The logo: fades in and out over about 7.9 s on its own 10 ms timer, then the menu starts with
// its music. Input is not read while it shows.
#include "uLogo.h"

#include <cmath>

#include "Kimbrel.h"
#include "Music.h"
#include "OMEGA.h"
#include "uLoad.h"
#include "uMenu.h"

namespace {

struct LogoScreen {
  int32_t Texture = 0;
  float Alpha = 0;        // 0 .. about 255.45
  uint8_t FadingOut = 0;  // 1 once the logo has been fully shown
} logo;

constexpr float kFadeStep = 0.65f;  // alpha per 10 ms step
constexpr uint32_t kLogoKey = 0x4829312;  // above 0xFFFFFF: no transparent colour

}  // namespace

void LogoReset() { logo = LogoScreen{}; }

void LogoSetUp() {
  logo.Alpha = 0;
  logo.FadingOut = 0;
  logo.Texture = Tex_LoadFromFile("pictures\\logo.gif", kLogoKey, 266);
  LogoTimer->Active = 1;
}

void LogoStep() {
  if (logo.FadingOut)
    logo.Alpha -= kFadeStep;
  else
    logo.Alpha += kFadeStep;
  if (logo.Alpha >= 255) logo.FadingOut = 1;
  if (logo.Alpha <= 0 && logo.FadingOut) {
    LogoTimer->Active = 0;
    PlayMusic("music\\mainmenu.mp3", true);
    SetUpButtons();
    State = "menu";
  }
}

void LogoDraw() {
  SSprite_Draw(logo.Texture, 0, 0, 1024, 768, static_cast<int32_t>(std::lround(logo.Alpha)), 0,
               1);
}
