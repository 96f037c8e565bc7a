// Labels: short floating texts ("+1", "Next" ...) that hold still, then rise and fade.
#pragma once

#include <vector>

struct TLabel {
  float X = 0, Y = 0;         // centre of the top edge, pixels
  const char* Text = "";      // one of the game's fixed strings
  int Alpha = 0;              // 0 means the entry is free
  float PrevY = 0;            // where the last tick began (drawing only, see Motion.h)
};

struct LabelsState {
  std::vector<TLabel> Items;
};
extern LabelsState labels;

void LabelsReset();
void AddLabel(const char* text, float x, float y);
void LabelStep();
void DrawLabels();
