#include <gtest/gtest.h>

#include "ui/screen.h"

namespace faithedit {
namespace {

constexpr char kEmptyFrame[] =
    "╔══════════════════════════════════════════════════════════════════════════════╗\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "║                                                                              ║\n"
    "╚══════════════════════════════════════════════════════════════════════════════╝\n"
    "\n\n\n\n";

class ScreenTest : public ::testing::Test {
 protected:
  ScriptedTerminal term;
  Session s{term};
};

TEST_F(ScreenTest, FrameIsTheBorderAlone) {
  PrintAt(s, 10, 10, "left over");
  PrintAt(s, 23, 1, "old status");
  DrawFrame(s);
  EXPECT_EQ(s.grid.Text(), kEmptyFrame);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(s.grid.At(row, col).fg, 7) << row << "," << col;
      ASSERT_EQ(s.grid.At(row, col).bg, 0) << row << "," << col;
    }
}

TEST_F(ScreenTest, ClearStatusAreaBlanksAllFourRowsAndKeepsTheFrame) {
  DrawFrame(s);
  for (int row = 22; row <= 25; ++row) PrintAt(s, row, 1, std::string(80, 'x'));
  ClearStatusArea(s);
  EXPECT_EQ(s.grid.Text(), kEmptyFrame);
}

TEST_F(ScreenTest, BottomRightCellIsWrittenInPlace) {
  PrintAt(s, 25, 80, "Z");
  EXPECT_EQ(s.grid.At(25, 80).ch, 'Z');
  EXPECT_EQ(s.grid.At(1, 1).ch, ' ');  // nothing scrolled up
}

TEST_F(ScreenTest, HighlightThenNormal) {
  PrintHighlighted(s, 5, 30, "Show Map");
  PrintAt(s, 6, 30, "Edit Cities");
  EXPECT_EQ(s.grid.At(5, 30).fg, 11);
  EXPECT_EQ(s.grid.At(5, 37).fg, 11);
  EXPECT_EQ(s.grid.At(6, 30).fg, 7);
  EXPECT_EQ(s.grid.At(5, 30).bg, 0);
}

TEST_F(ScreenTest, LongTextsAreCutSoTheFrameStaysWhole) {
  DrawFrame(s);
  const std::string long_text(100, 'a');
  PrintAt(s, 2, 70, long_text);   // inside the frame: stops before the border
  PrintAt(s, 22, 70, long_text);  // status area: stops at column 80
  EXPECT_EQ(s.grid.At(2, 79).ch, 'a');
  EXPECT_EQ(s.grid.At(2, 80).ch, 0xBA);
  EXPECT_EQ(s.grid.At(3, 1).ch, 0xBA);
  EXPECT_EQ(s.grid.At(22, 80).ch, 'a');
  EXPECT_EQ(s.grid.At(23, 1).ch, ' ');
}

TEST_F(ScreenTest, ControlBytesShowAsGlyphs) {
  PrintAt(s, 22, 1, std::string("\x1b[2J\x07\x9b\x0e", 7));
  EXPECT_EQ(s.grid.RowText(22, 1, 7), "←[2J•¢♫");
}

TEST_F(ScreenTest, WaitKeyUpperCasesLettersOnly) {
  struct Case {
    Key typed, expected;
  } cases[] = {
      {Key::Char('a'), Key::Char('A')},
      {Key::Char('A'), Key::Char('A')},
      {Key::Char('z'), Key::Char('Z')},
      {Key::Char('1'), Key::Char('1')},
      {Key::Char(0xE4), Key::Char(0xE4)},
      {Key::Extended(scan::Up), Key::Extended(scan::Up)},
      // Scan code 97 is no letter: an extended key is never upper-cased.
      {Key::Extended('a'), Key::Extended('a')},
  };
  for (const Case& c : cases) {
    term.Push(c.typed);
    s.StatusFlag = 1;
    EXPECT_EQ(WaitKey(s), c.expected) << "typed code " << int(c.typed.Code());
    EXPECT_EQ(s.StatusFlag, 0);
  }
}

TEST_F(ScreenTest, WaitForEitherIgnoresEverythingButTheAnswers) {
  for (Key k : {Key::Char(ch::Enter), Key::Char(ch::Esc), Key::Extended(scan::Down), Key::Char('x'),
                Key::Extended('Y'), Key::Char('y')})
    term.Push(k);
  EXPECT_TRUE(AskYesNo(s));
  EXPECT_EQ(term.KeysLeft(), 0u);
  term.Push(Key::Char('n'));
  EXPECT_FALSE(AskYesNo(s));
}

TEST_F(ScreenTest, PressAnyKeyLeavesItsPrompt) {
  term.Push(Key::Extended(scan::F1));
  s.StatusFlag = 1;
  PressAnyKey(s, 23, 5);
  EXPECT_EQ(s.StatusFlag, 0);
  EXPECT_EQ(s.grid.RowText(23).substr(0, 29), "    Press any key to continue");
}

}  // namespace
}  // namespace faithedit
