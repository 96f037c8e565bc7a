// Test hooks of the engine: feed input without a window and record drawing calls, so rules
// that read input or draw can be tested headless. Not used by the games.
#pragma once

#include "hge/hge.h"

#include <vector>

namespace hge::testing {

struct Line {
  float x1, y1, x2, y2;
  uint32_t color;
  float z;
};

// Drawing calls are appended here (nullptr stops recording); they are still drawn when a
// renderer exists.
void recordQuads(std::vector<hgeQuad>* quads);
void recordLines(std::vector<Line>* lines);

// Starts a new input frame from the given host-free input: events as the engine would have
// made them (key-downs also go to the frame's key list and to Input_KeyDown), plus held keys
// and the mouse position. The queue of waiting events is kept, as between real frames.
void beginFrame(const std::vector<hgeInputEvent>& events, const std::vector<int>& heldKeys,
                float mouseX, float mouseY);
// Sets what Timer_GetDelta returns outside the main loop.
void setDelta(float seconds);

}  // namespace hge::testing
