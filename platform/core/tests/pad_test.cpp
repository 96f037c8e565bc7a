// Controller tables and the mapper: what the table accepts, the dead zone, several controls on
// one key, unplugging, the pointer's speed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "core/pad.h"

using core::PadChange;
using core::PadMap;
using core::PadMapper;

namespace {

constexpr const char* kTable =
    "# a test table\n"
    "deadzone 0.2\n"
    "pointer-speed 600\n"
    "dpleft   key Left\n"
    "leftx-   key Left\n"
    "leftx+   key Right\n"
    "a        key Return\n"
    "a        mouse left\n"
    "righttrigger mouse right\n"
    "rightx   pointer\n"
    "righty   pointer\n"
    "back     key Left Shift\n";

PadMapper mapper() {
  PadMap map;
  std::string err;
  EXPECT_TRUE(core::parsePadMap(kTable, map, &err)) << err;
  return PadMapper(map);
}

std::string text(const std::vector<PadChange>& changes) {
  std::string s;
  for (const PadChange& c : changes) {
    static const char* kinds[] = {"down", "up", "mdown", "mup"};
    if (!s.empty()) s += ' ';
    s += kinds[c.kind];
    s += ' ';
    s += c.kind <= PadChange::KeyUp ? SDL_GetScancodeName(static_cast<SDL_Scancode>(c.code))
                                    : std::to_string(c.code);
  }
  return s;
}

}  // namespace

TEST(PadMap, ReadsBindingsAndSettings) {
  PadMap map;
  std::string err;
  ASSERT_TRUE(core::parsePadMap(kTable, map, &err)) << err;
  EXPECT_FLOAT_EQ(map.deadZone, 0.2f);
  EXPECT_FLOAT_EQ(map.press, 0.5f);
  EXPECT_FLOAT_EQ(map.pointerSpeed, 600);
  ASSERT_EQ(map.bindings.size(), 9u);
  EXPECT_EQ(map.bindings[1].control, core::PadBinding::AxisMinus);
  EXPECT_EQ(map.bindings[1].index, SDL_CONTROLLER_AXIS_LEFTX);
  EXPECT_EQ(map.bindings[4].action, core::PadBinding::Mouse);
  EXPECT_EQ(map.bindings[5].control, core::PadBinding::AxisPlus);  // a trigger presses on its way in
  EXPECT_EQ(map.bindings[6].action, core::PadBinding::Pointer);
  EXPECT_EQ(map.bindings[8].code, SDL_SCANCODE_LSHIFT);  // key names with blanks
  EXPECT_EQ(map.bindings[8].line, 12);
  // A press point below the dead zone would press inside it: it is raised to the dead zone.
  ASSERT_TRUE(core::parsePadMap("deadzone 0.4\npress 0.1\n", map, &err));
  EXPECT_FLOAT_EQ(map.press, 0.4f);
}

TEST(PadMap, ErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"thumb key A\n", "line 1: unknown control 'thumb'"},
      {"\na jump\n", "line 2: action must be key, mouse or pointer"},
      {"a key\n", "line 1: key needs a key name"},
      {"a key NoSuchKey\n", "line 1: unknown key 'NoSuchKey'"},
      {"a mouse thumb\n", "line 1: mouse button must be left, right or middle"},
      {"a pointer\n", "line 1: pointer needs a whole stick axis (leftx, lefty, rightx or righty)"},
      {"leftx- pointer\n", "line 1: pointer needs a whole stick axis (leftx, lefty, rightx or righty)"},
      {"leftx key Left\n", "line 1: a key or button needs a stick half ('leftx-' or 'leftx+')"},
      {"lefttrigger- key A\n", "line 1: a trigger has no '-' half: 'lefttrigger-'"},
      {"a+ key A\n", "line 1: unknown control 'a+'"},
      {"deadzone 0.95\n", "line 1: deadzone needs a number from 0 to 0.9"},
      {"press nan\n", "line 1: press needs a number from 0.05 to 1"},
      {"pointer-speed 0\n", "line 1: pointer-speed needs pixels a second, 1 to 100000"},
  };
  for (const auto& c : cases) {
    PadMap map;
    std::string err;
    EXPECT_FALSE(core::parsePadMap(c.text, map, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
    EXPECT_TRUE(map.bindings.empty());
  }
}

// A resting stick's drift presses nothing and moves nothing; past the press point the key goes
// down, and it lets go only a little below it (no chatter on the edge).
TEST(PadMapper, DeadZoneAndPressPoint) {
  PadMapper m = mapper();
  std::vector<PadChange> out;
  float vx = 1, vy = 1;
  for (float drift : {0.05f, -0.19f, 0.2f}) {
    m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, drift, out);
    m.axis(1, SDL_CONTROLLER_AXIS_RIGHTY, drift, out);
    m.pointerVelocity(vx, vy);
    EXPECT_EQ(vx, 0) << drift;
    EXPECT_EQ(vy, 0) << drift;
  }
  // The dead zone is round: two small pushes that are each inside it stay inside together.
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 0.14f, out);
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTY, 0.14f, out);
  m.pointerVelocity(vx, vy);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  EXPECT_TRUE(out.empty()) << text(out);

  m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, -0.49f, out);
  EXPECT_TRUE(out.empty());
  m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, -0.5f, out);
  EXPECT_EQ(text(out), "down Left");
  out.clear();
  m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, -0.42f, out);
  EXPECT_TRUE(out.empty());
  m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.9f, out);  // straight across: Left lets go, Right presses
  EXPECT_EQ(text(out), "up Left down Right");
  EXPECT_TRUE(m.keyHeld(SDL_SCANCODE_RIGHT));
  EXPECT_FALSE(m.keyHeld(SDL_SCANCODE_LEFT));
}

// The stick and the d-pad on one key: the key goes down with the first and up with the last.
TEST(PadMapper, StickAndDpadAtOnce) {
  PadMapper m = mapper();
  std::vector<PadChange> out;
  m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, -1, out);
  m.button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, out);
  EXPECT_EQ(text(out), "down Left");
  out.clear();
  m.axis(1, SDL_CONTROLLER_AXIS_LEFTX, 0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(m.keyHeld(SDL_SCANCODE_LEFT));
  m.button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, out);
  EXPECT_EQ(text(out), "up Left");
  // Two controllers on one key count the same way.
  out.clear();
  m.button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, out);
  m.button(2, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, out);
  m.button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, out);
  EXPECT_EQ(text(out), "down Left");
  EXPECT_TRUE(m.keyHeld(SDL_SCANCODE_LEFT));
}

// Unplugging releases everything that controller held, and nothing another one holds.
TEST(PadMapper, UnpluggingReleasesWhatItHeld) {
  PadMapper m = mapper();
  std::vector<PadChange> out;
  m.button(7, SDL_CONTROLLER_BUTTON_A, true, out);
  m.axis(7, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, out);
  m.axis(7, SDL_CONTROLLER_AXIS_RIGHTX, 1, out);
  m.button(8, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, out);
  m.axis(7, SDL_CONTROLLER_AXIS_LEFTX, -1, out);
  EXPECT_EQ(text(out), "down Return mdown 1 mdown 3 down Left");
  out.clear();
  m.removed(7, out);
  EXPECT_EQ(text(out), "up Return mup 1 mup 3");
  EXPECT_TRUE(m.keyHeld(SDL_SCANCODE_LEFT));  // controller 8 still holds it
  EXPECT_FALSE(m.mouseHeld(1));
  float vx = 1, vy = 1;
  m.pointerVelocity(vx, vy);
  EXPECT_EQ(vx, 0);
  // A controller plugged in again starts from rest.
  out.clear();
  m.button(7, SDL_CONTROLLER_BUTTON_BACK, true, out);
  EXPECT_EQ(text(out), "down Left Shift");
}

// Full tilt is the table's speed in any direction; the speed grows with the square of the
// tilt past the dead zone (fine aim near the middle).
TEST(PadMapper, PointerSpeed) {
  PadMapper m = mapper();
  std::vector<PadChange> out;
  float vx, vy;
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 1, out);
  m.pointerVelocity(vx, vy);
  EXPECT_FLOAT_EQ(vx, 600);
  EXPECT_FLOAT_EQ(vy, 0);
  const float d = std::sqrt(0.5f);
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTX, -d, out);
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTY, d, out);
  m.pointerVelocity(vx, vy);
  EXPECT_NEAR(std::hypot(vx, vy), 600, 0.01);
  EXPECT_LT(vx, 0);
  EXPECT_GT(vy, 0);
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 0.6f, out);  // halfway past the dead zone
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTY, 0, out);
  m.pointerVelocity(vx, vy);
  EXPECT_NEAR(vx, 150, 0.01);
  // The left stick is no pointer in this table.
  m.axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 0, out);
  m.axis(1, SDL_CONTROLLER_AXIS_LEFTY, 1, out);
  m.pointerVelocity(vx, vy);
  EXPECT_EQ(vy, 0);
  // The pointer stops at the edges.
  float x = 5, y = 470;
  core::stepPointer(x, y, -600, 600, 1.0 / 60, 640, 480);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 479);
}
