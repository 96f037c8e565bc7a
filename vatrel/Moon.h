// Moon: the land's still moon, drawn behind everything else.
#pragma once

void DrawMoon();
