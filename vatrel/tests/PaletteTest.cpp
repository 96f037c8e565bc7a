// The shipped lands' colours read at a glance: the thruster flame (every colour it takes), the
// ship and the pads (target, visited, not yet reached) keep a contrast ratio of at least 3:1
// (WCAG relative luminance) against everything drawn behind them: the sky, the terrain they
// fly by or stand on, the asteroids, and the moon where they overlap it. Reads the land files
// the build puts beside the program, through "lands.ini".
#include <gtest/gtest.h>

#include <core/files.h>
#include <core/ini.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Lands.h"
#include "Ship.h"

namespace {

double Channel(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(int rgb) {
  return 0.2126 * Channel((rgb >> 16) & 255) + 0.7152 * Channel((rgb >> 8) & 255) +
         0.0722 * Channel(rgb & 255);
}

double Contrast(int a, int b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, MatchesTheKnownRatios) {
  EXPECT_NEAR(Contrast(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(0xFFFFFF, 0x777777), 4.48, 0.01);
  EXPECT_NEAR(Contrast(0x0000FF, 0x000000), 2.44, 0.01);  // why the flame is not blue
  EXPECT_EQ(Contrast(0x123456, 0x123456), 1.0);
}

// Every colour a flame particle takes: from its start, rising by its step up to its limit.
std::vector<int> FlameColours() {
  std::vector<int> out;
  for (int c = kFlameColorStart; c < kFlameColorMax; c += kFlameColorStep) out.push_back(c);
  out.push_back(kFlameColorMax);
  return out;
}

struct Shipped {
  int number;
  TLand land;
};

std::vector<Shipped> ShippedLands() {
  const std::string dir = VATREL_DATA_DIR;
  core::IniFile list;
  EXPECT_TRUE(list.load(dir + "/lands.ini")) << dir;
  std::vector<Shipped> out;
  for (long i = 1; i <= list.getInt("data", "NLands"); ++i) {
    std::string name = list.getString("data", "land" + std::to_string(i));
    std::replace(name.begin(), name.end(), '\\', '/');
    const auto bytes = core::readFile(dir + "/" + name);
    Shipped s{int(i), {}};
    std::string error;
    if (!bytes || !ParseLand(bytes->data(), bytes->size(), s.land, &error)) {
      ADD_FAILURE() << "land " << i << " (" << name << "): " << (bytes ? error : "missing");
      continue;
    }
    out.push_back(s);
  }
  return out;
}

// Whether the rectangle overlaps the moon's disc.
bool OnMoon(const TLand& l, float x, float y, float w, float h) {
  const float cx = std::clamp(l.MoonX, x, x + w), cy = std::clamp(l.MoonY, y, y + h);
  return std::hypot(cx - l.MoonX, cy - l.MoonY) < std::fabs(l.MoonRadius);
}

TEST(ShippedLands, AreTwelveAndEachLoads) {
  EXPECT_EQ(ShippedLands().size(), 12u);
}

TEST(ShippedLands, FlameShipAndPadsStandOutFromWhatIsBehindThem) {
  const auto shipped = ShippedLands();
  ASSERT_FALSE(shipped.empty());
  for (const auto& [number, l] : shipped) {
    struct Thing {
      std::string what;
      int colour;
      bool onMoon;
    };
    bool padOnMoon = false;
    for (const auto& p : l.Platforms) padOnMoon = padOnMoon || OnMoon(l, p.X - 16, p.Y - 2, 32, 4);
    const bool startOnMoon = OnMoon(l, l.StartX - 10, l.StartY - 6, 20, 12);
    std::vector<Thing> things = {{"ship", l.ShipColor, startOnMoon},
                                 {"target pad", l.TargetPlatformColor, padOnMoon},
                                 {"visited pad", l.VisitedPlatformColor, padOnMoon},
                                 {"pad not yet reached", l.OtherPlatformColor, padOnMoon}};
    for (int c : FlameColours()) things.push_back({"flame", c, startOnMoon});
    for (const auto& t : things) {
      std::vector<std::pair<const char*, int>> behind = {
          {"sky", l.BackgroundColor}, {"terrain", l.TerrainColor}, {"asteroids", l.AsteroidColor}};
      if (t.onMoon) behind.push_back({"moon", l.MoonColor});
      for (const auto& [where, colour] : behind)
        EXPECT_GE(Contrast(t.colour, colour), 3.0)
            << "land " << number << ": " << t.what << " " << std::hex << t.colour << " on the " << where
            << " " << colour;
    }
  }
}

// The gauges (top left, captions included) and the score (top right) are read against the sky:
// no terrain and no moon under them.
TEST(ShippedLands, TheGaugesAndTheScoreStandOnTheSky) {
  struct Area {
    const char* what;
    float x, y, w, h;
  } areas[] = {{"the fuel and life gauges", 0, 20, 76, 120}, {"the score", 528, 20, 112, 20}};
  for (const auto& [number, l] : ShippedLands())
    for (const auto& a : areas) {
      EXPECT_FALSE(OnMoon(l, a.x, a.y, a.w, a.h)) << "land " << number << ": the moon under " << a.what;
      for (int c = int(a.x) / kTileSize; c * kTileSize < a.x + a.w; ++c)
        for (int r = int(a.y) / kTileSize; r * kTileSize < a.y + a.h; ++r)
          EXPECT_EQ(l.TileGrid[c][r], 0) << "land " << number << ": terrain under " << a.what << " at column "
                                         << c << ", row " << r;
    }
}

}  // namespace
