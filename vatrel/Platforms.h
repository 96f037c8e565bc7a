// Platforms: the chain of landing platforms of a land: contact (landing, scoring, bouncing)
// and drawing. The platforms themselves live in the land (Lands).
#pragma once

void PlatformStep();
void DrawPlatforms();
