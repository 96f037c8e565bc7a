/*
 * Tests parseScript by parsing whole script strings and reading the resulting commands back by
 * position, checking each command's kind and the field that kind fills (ms, scancode, text, x and
 * y, button, wheel, us, at). Comment and blank lines produce no command but still count toward the
 * line numbers that errors and each command's line field report. A failed parse must return false,
 * give the message and leave commands empty. One Script is parsed twice to show usesPad follows
 * the latest text only.
 */
#include <gtest/gtest.h>

#include "core/script.h"

using core::parseScript;
using core::Script;
using core::ScriptCommand;

TEST(Script, ReadsEveryCommand) {
  Script s;
  std::string err;
  ASSERT_TRUE(parseScript("# intro\n\nwait 250\nkey down Up\nkey tap Escape\nkey up Return\n"
                          "text Hello World\nmouse move 12 34.5\nmouse click left\n"
                          "mouse down right\nmouse up middle\nwheel -2\nshot out/a.png\nquit\n",
                          s, &err))
      << err;
  // Fourteen text lines, less the comment and the blank one, give 12 commands.
  ASSERT_EQ(s.commands.size(), 12u);
  EXPECT_EQ(s.commands[0].kind, ScriptCommand::Wait);
  EXPECT_DOUBLE_EQ(s.commands[0].ms, 250);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[1].kind, ScriptCommand::KeyDown);
  EXPECT_NE(s.commands[1].scancode, 0);
  EXPECT_EQ(s.commands[4].text, "Hello World");
  EXPECT_FLOAT_EQ(s.commands[5].y, 34.5f);
  // Buttons follow SDL's numbering: left 1, middle 2, right 3, hence 1, 3 and 2 for left, right
  // and middle here.
  EXPECT_EQ(s.commands[6].button, 1);
  EXPECT_EQ(s.commands[7].button, 3);
  EXPECT_EQ(s.commands[8].button, 2);
  EXPECT_EQ(s.commands[9].wheel, -2);
  EXPECT_EQ(s.commands[10].text, "out/a.png");
  EXPECT_EQ(s.commands[11].kind, ScriptCommand::Quit);
}

TEST(Script, ErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait\n", "line 1: wait needs one number of milliseconds"},
      {"wait 10\nwait -5\n", "line 2: wait needs one number of milliseconds"},
      {"wait 1e999\n", "line 1: wait needs one number of milliseconds"},
      {"\n\nkey press A\n", "line 3: key needs down, up or tap"},
      {"key down NoSuchKey\n", "line 1: unknown key 'NoSuchKey'"},
      {"mouse move 1\n", "line 1: mouse move needs X and Y"},
      {"mouse click thumb\n", "line 1: mouse button must be left, right or middle"},
      {"wheel 1.5\n", "line 1: wheel needs a whole number of notches"},
      {"jump\n", "line 1: unknown command 'jump'"},
      {"quit now\n", "line 1: quit takes nothing"},
      {"pad press a\n", "line 1: pad needs down, up or axis"},
      {"pad down z\n", "line 1: unknown controller button 'z'"},
      {"pad axis leftz 1\n", "line 1: unknown controller axis 'leftz'"},
      {"pad axis leftx 1.5\n", "line 1: an axis needs a value from -1 to 1"},
      {"pad axis lefttrigger -0.5\n", "line 1: a trigger needs a value from 0 to 1"},
      {"frame\n", "line 1: frame needs one number of milliseconds"},
      {"frame -1\n", "line 1: frame needs one number of milliseconds"},
      {"focus away\n", "line 1: focus needs lost or gained"},
      {"mouse down left 10\n", "line 1: mouse down takes a button, then X and Y or nothing"},
      {"text \"\"\n", "line 1: text needs characters"},
  };
  // Each case gets a fresh Script and error string, so nothing carries over between cases.
  for (const auto& c : cases) {
    Script s;
    std::string err;
    EXPECT_FALSE(parseScript(c.text, s, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST(Script, ReadsControllerCommands) {
  Script s;
  std::string err;
  ASSERT_TRUE(parseScript("pad down a\npad up DPUP\npad axis leftx -0.61036\npad axis righttrigger 1\n", s, &err)) << err;
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_TRUE(s.usesPad());
  EXPECT_EQ(s.commands[0].kind, ScriptCommand::PadDown);
  EXPECT_EQ(s.commands[0].button, 0);   // SDL_CONTROLLER_BUTTON_A
  EXPECT_EQ(s.commands[1].kind, ScriptCommand::PadUp);
  EXPECT_EQ(s.commands[1].button, 11);  // SDL_CONTROLLER_BUTTON_DPAD_UP: names match without case
  EXPECT_EQ(s.commands[2].kind, ScriptCommand::PadAxis);
  // An axis command keeps the axis index in button and its value in x.
  EXPECT_EQ(s.commands[2].button, 0);   // SDL_CONTROLLER_AXIS_LEFTX
  EXPECT_FLOAT_EQ(s.commands[2].x, -0.61036f);
  EXPECT_EQ(s.commands[3].button, 5);   // SDL_CONTROLLER_AXIS_TRIGGERRIGHT
  // Reusing s shows that parsing key-only text leaves usesPad false even though s held controller
  // commands before.
  ASSERT_TRUE(parseScript("key down A\n", s, &err));
  EXPECT_FALSE(s.usesPad());
}

// What a recording of live play writes: frame lengths to the microsecond, a button's place,
// focus changes, text with blanks at its ends between quotes.
TEST(Script, ReadsTheRecordersCommands) {
  Script s;
  std::string err;
  ASSERT_TRUE(parseScript("frame 16.702\nframe 0\nmouse down left 12.25 300.5\nmouse up right\n"
                          "focus lost\nfocus gained\ntext \" \"\ntext \"a b \"\ntext \"x\n",
                          s, &err))
      << err;
  ASSERT_EQ(s.commands.size(), 9u);
  EXPECT_EQ(s.commands[0].kind, ScriptCommand::Frame);
  // Frame lengths are read in milliseconds and stored as whole microseconds: 16.702 ms gives
  // 16702.
  EXPECT_EQ(s.commands[0].us, 16702);
  EXPECT_EQ(s.commands[1].us, 0);
  // at is set only when mouse down carries X and Y; the bare mouse up in command 3 leaves it
  // false.
  EXPECT_TRUE(s.commands[2].at);
  EXPECT_FLOAT_EQ(s.commands[2].x, 12.25f);
  EXPECT_FLOAT_EQ(s.commands[2].y, 300.5f);
  EXPECT_FALSE(s.commands[3].at);
  EXPECT_EQ(s.commands[4].kind, ScriptCommand::FocusLost);
  EXPECT_EQ(s.commands[5].kind, ScriptCommand::FocusGained);
  EXPECT_EQ(s.commands[6].text, " ");
  EXPECT_EQ(s.commands[7].text, "a b ");
  EXPECT_EQ(s.commands[8].text, "\"x");  // one quote is typed as it stands
}
