// IFace: the game font, the fading top and bottom bars with their buttons and close cross, the
// fuel and life gauges, the score and the captions. Relies on the engine's mouse and drawing.
#pragma once

#include <cstdint>

struct IFaceState {
  int Font = 0;                // engine font handle
  uint8_t TopBarAlpha = 0;     // multiples of 8, 0..248
  uint8_t BottomBarAlpha = 0;
};
extern IFaceState iface;

void IFaceReset();
void InterfaceStart();
void InterfaceStep();
void DrawInterface();
void InterfaceStop();
// Text width at scale 1 in the game font.
float TextWidth(const char* text);
void DrawText(float x, float y, const char* text, int alpha, int color);
