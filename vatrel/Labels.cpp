// Labels: floating texts that hold for 27 steps, then rise and fade out by step 127.
#include "Labels.h"

#include "IFace.h"
#include "Lands.h"
#include "Motion.h"

LabelsState labels;

void LabelsReset() { labels.Items.clear(); }

void AddLabel(const char* text, float x, float y) {
  // Reuses the first free entry (Alpha 0) before growing Items; PrevY is set to y, so a new label
  // appears in place instead of sweeping.
  TLabel* slot = nullptr;
  for (auto& l : labels.Items)
    if (l.Alpha == 0) {
      slot = &l;
      break;
    }
  if (!slot) slot = &labels.Items.emplace_back();
  *slot = TLabel{x, y, text, 254, y};
}

void LabelStep() {
  for (auto& l : labels.Items) {
    if (l.Alpha <= 0) continue;
    l.Alpha -= 2;
    // Alpha goes 252, 250, ... and falls below 200 on the 28th step, so a label holds for 27
    // steps, then rises 0.5 px per step until Alpha reaches 0 on step 127.
    if (l.Alpha < 200) l.Y -= 0.5f;
  }
}

void DrawLabels() {
  for (const auto& l : labels.Items)
    if (l.Alpha > 0)
      DrawText(l.X - TextWidth(l.Text) / 2, Between(l.PrevY, l.Y), l.Text, l.Alpha,
               lands.Land.TextColor);
}
