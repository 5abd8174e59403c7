/*
 * Drives the text screen and its dialogs against a scripted terminal and checks the cells they
 * leave behind. A test prints or draws through the screen, then reads characters and colours back
 * from the same grid. Keys go in through the terminal's queue, and they have to be pushed before
 * the dialog that waits for them is called. Keys left in that queue show whether a dialog took too
 * few. The last test covers the wrap-around index arithmetic and needs no screen.
 */
#include <gtest/gtest.h>

#include "ui/screen.h"

#include "support/scripted_terminal.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"

namespace faithedit {
namespace {

// Rows 1 to 21 are the frame. The four bare line ends are blank status rows 22 to 25, because the
// grid's text drops the blanks at the end of a row.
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
  // Members are built in the order declared, so the terminal must stay before the screen that
  // takes it, and the screen before the grid reference taken from it.
  ScriptedTerminal term;
  Screen screen{term};
  const Grid& grid = screen.grid();
};

TEST_F(ScreenTest, FrameIsTheBorderAlone) {
  screen.Print(10, 10, "left over");
  screen.Print(23, 1, "old status");
  DrawFrame(screen.grid());
  EXPECT_EQ(grid.Text(), kEmptyFrame);
  // The text comparison sees characters only, so the colours of all cells, blank ones included,
  // are checked here.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(grid.At(row, col).fg, 7) << row << "," << col;
      ASSERT_EQ(grid.At(row, col).bg, 0) << row << "," << col;
    }
}

TEST_F(ScreenTest, ClearStatusAreaBlanksAllFourRowsAndKeepsTheFrame) {
  DrawFrame(screen.grid());
  // Every status row is filled to its last column, so a row or an end of row missed by the
  // clearing would show up in the text.
  for (int row = 22; row <= 25; ++row) screen.Print(row, 1, std::string(80, 'x'));
  ClearStatusArea(screen.grid());
  EXPECT_EQ(grid.Text(), kEmptyFrame);
}

TEST_F(ScreenTest, BottomRightCellIsWrittenInPlace) {
  screen.Print(25, 80, "Z");
  EXPECT_EQ(grid.At(25, 80).ch, 'Z');
  EXPECT_EQ(grid.At(1, 1).ch, ' ');  // nothing scrolled up
}

TEST_F(ScreenTest, HighlightThenNormal) {
  screen.Print(5, 30, "Show Map", Style::Highlight);
  screen.Print(6, 30, "Edit Cities");
  EXPECT_EQ(grid.At(5, 30).fg, 11);
  // Column 37 is the last letter: 30 plus the 8 characters of "Show Map" less 1. The next print
  // without a style is back to colour 7, so a highlight does not carry over.
  EXPECT_EQ(grid.At(5, 37).fg, 11);
  EXPECT_EQ(grid.At(6, 30).fg, 7);
  EXPECT_EQ(grid.At(5, 30).bg, 0);
}

TEST_F(ScreenTest, LongTextsAreCutSoTheFrameStaysWhole) {
  DrawFrame(screen.grid());
  const std::string long_text(100, 'a');
  // Columns 70 to 79 take ten letters, and column 80 keeps the border byte 0xBA. Row 3 is checked
  // as well, since text that wrapped would overwrite its left border.
  screen.Print(2, 70, long_text);   // inside the frame: stops before the border
  screen.Print(22, 70, long_text);  // status area: stops at column 80
  EXPECT_EQ(grid.At(2, 79).ch, 'a');
  EXPECT_EQ(grid.At(2, 80).ch, 0xBA);
  EXPECT_EQ(grid.At(3, 1).ch, 0xBA);
  EXPECT_EQ(grid.At(22, 80).ch, 'a');
  EXPECT_EQ(grid.At(23, 1).ch, ' ');
}

TEST_F(ScreenTest, ControlBytesShowAsGlyphs) {
  // The bytes spell a clear-screen sequence, a bell and two more control codes. Each must fill one
  // cell with its code page 437 glyph, so seven bytes give seven visible characters.
  screen.Print(22, 1, std::string("\x1b[2J\x07\x9b\x0e", 7));
  EXPECT_EQ(grid.RowText(22, 1, 7), "←[2J•¢♫");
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
    EXPECT_EQ(screen.WaitKey(KeysOf::Question), c.expected) << "typed code " << int(c.typed.Code());
  }
}

TEST_F(ScreenTest, WaitForEitherIgnoresEverythingButTheAnswers) {
  // Extended('Y') has the letter's code but is no letter, so it must be passed over like Enter or
  // Esc; only the final 'y' answers.
  for (Key k : {Key::Char(ch::Enter), Key::Char(ch::Esc), Key::Extended(scan::Down), Key::Char('x'),
                Key::Extended('Y'), Key::Char('y')})
    term.Push(k);
  EXPECT_TRUE(AskYesNo(screen));
  // Refused keys are used up, not kept for the next question.
  EXPECT_EQ(term.KeysLeft(), 0u);
  term.Push(Key::Char('n'));
  EXPECT_FALSE(AskYesNo(screen));
}

TEST_F(ScreenTest, PressAnyKeyLeavesItsPrompt) {
  term.Push(Key::Extended(scan::F1));
  PressAnyKey(screen, 23, 5);
  // The prompt starts at column 5, so four blanks and its 25 characters make 29. An extended key
  // ends the wait too.
  EXPECT_EQ(grid.RowText(23).substr(0, 29), "    Press any key to continue");
}

TEST_F(ScreenTest, NoticeAndConfirmUseAClearedStatusArea) {
  DrawFrame(screen.grid());
  screen.Print(25, 1, "old status");
  term.Push(Key::Char(' '));
  Notice(screen, "One line.");
  EXPECT_EQ(grid.RowText(22).substr(0, 9), "One line.");
  EXPECT_EQ(grid.RowText(23).substr(0, 25), "Press any key to continue");
  EXPECT_EQ(grid.RowText(25), std::string(80, ' '));

  term.Push(Key::Char(' '));
  Notice(screen, "First.", "Second.");
  // The three blanks after "First." cover the end of the longer "One line." from the notice
  // before, which proves that the row was cleared first.
  EXPECT_EQ(grid.RowText(22).substr(0, 9), "First.   ");
  EXPECT_EQ(grid.RowText(23).substr(0, 7), "Second.");
  EXPECT_EQ(grid.RowText(24).substr(0, 25), "Press any key to continue");

  // In "qY" the q is skipped and the Y answers; "y" alone works because letters are upper-cased
  // before they are compared.
  for (const char* answer : {"qY", "y"}) {
    for (char c : std::string(answer)) term.Push(Key::Char(static_cast<std::uint8_t>(c)));
    EXPECT_TRUE(Confirm(screen, "Sure? (Y/N)")) << answer;
  }
  term.Push(Key::Char('N'));
  EXPECT_FALSE(Confirm(screen, "Sure? (Y/N)"));
  EXPECT_EQ(grid.RowText(22).substr(0, 12), "Sure? (Y/N) ");
  EXPECT_EQ(grid.RowText(23), std::string(80, ' '));
  EXPECT_EQ(term.KeysLeft(), 0u);
}

TEST(CycleTest, WrapsAroundBothEnds) {
  struct Case {
    int index, step, count, expected;
  } cases[] = {{0, -1, 8, 7}, {7, 1, 8, 0}, {2, 1, 8, 3}, {2, -1, 8, 1}, {0, 1, 1, 0}, {1, -3, 3, 1}, {3, -12, 95, 86}};
  for (const Case& c : cases)
    EXPECT_EQ(Cycle(c.index, c.step, c.count), c.expected) << c.index << " " << c.step << " " << c.count;
}

}  // namespace
}  // namespace faithedit
