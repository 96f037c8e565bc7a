// Moon: one still circle in the land's moon colour.
#include "Moon.h"

#include "Lands.h"
#include "OMEGA.h"

void DrawMoon() {
  const TLand& l = lands.Land;
  Pr2D_Circle(l.MoonX, l.MoonY, l.MoonRadius, l.MoonColor, 255, 64, 3);
  Pr2D_Circle(l.MoonX, l.MoonY, l.MoonRadius, l.MoonColor, 255, 64, 2);
}
