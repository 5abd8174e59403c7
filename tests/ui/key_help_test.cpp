/*
 * Checks the key help twice over: the pages of text that KeyHelpPages builds from a table, and
 * what F1 does on a live Screen. The page tests compare whole sets of lines, so order, blanks,
 * wrapping and page breaks all count. The F1 tests queue keys on a scripted terminal, let Poll,
 * WaitKey, a screen loop or a dialog take them, and then look at the grids the terminal recorded.
 * Those grids are read by index, so the number and order of the times a screen is shown matter.
 */
#include "ui/key_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_support.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/run_screen.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

using testing::GridRecordingTerminal;
using testing::PushKeys;

using Page = std::vector<std::string>;
using Pages = std::vector<Page>;

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Braces mark names of keys and do not appear on a page: "{Up}, {Down}" is shown as "Up, Down".
// Titles lose theirs too, so "Main {menu}" becomes "Main menu:".
constexpr KeyUse kMenuKeys[] = {
    {"{Up}, {Down}", "choose an entry"},
    {"{F1}", "show these keys"},
};
constexpr KeyUse kShared[] = {{"digits", "type a number"}};
constexpr KeyUse kEverywhere[] = {{"{Ctrl-C}", "end the program"}};
// 149 characters, too long for one line. After the nine of "  Enter: ", 13 words reach column 73
// and another would reach 78, past 76. A continuation line starts with six blanks, so 14 words
// reach 75, and three words are left over.
const std::string kThirtyWords = "word" + Repeated(" word", 29);
const KeyUse kLong[] = {{"{Enter}", kThirtyWords}};

// Two editors, named by their keys.
constexpr EditorKeys kUnitEditor = {kLong, true};
// Has no part of its own in kTable, just the one it shares with the unit editor.
constexpr EditorKeys kCitiesEditor = {kShared, true};
// No row of kTable names this editor, although the menu's row holds the same keys. Rows are picked
// by the screens they name, so its help shows nothing but the keys of any screen.
constexpr EditorKeys kArtifactEditor = {kMenuKeys};

// The shared part listed first, so that a page that puts a screen's own keys
// first shows that it does.
const ScreenKeys kTable[] = {
    {"Number fields", kShared, {kUnitEditor, kCitiesEditor}},
    {"Main {menu}", kMenuKeys, {KeysOf::Menu}},
    {"Edit Unit", kLong, {kUnitEditor}},
    {"Any screen", kEverywhere, {}, true},
};

// Comparing the whole of the pages also fixes the layout: a colon after a title, two blanks before
// a key, six before a wrapped line, and one empty line between parts.
TEST(KeyHelpPages, AScreensOwnKeysComeFirstThenThoseItSharesWrappedWithinTheFrame) {
  struct Case {
    const char* name;
    KeysScreen screen;
    Pages expected;
  } cases[] = {
      {"the menu",
       KeysOf::Menu,
       {{"Main menu:", "  Up, Down: choose an entry", "  F1: show these keys", "",
         "Any screen:", "  Ctrl-C: end the program"}}},
      // 76 columns: the first line holds 13 words, the next 14.
      {"an editor with its own keys",
       kUnitEditor,
       {{"Edit Unit:", "  Enter: word" + Repeated(" word", 12), "      word" + Repeated(" word", 13),
         "      word word word", "", "Number fields:", "  digits: type a number", "",
         "Any screen:", "  Ctrl-C: end the program"}}},
      {"an editor with shared keys alone", kCitiesEditor, {{"Number fields:", "  digits: type a number", "", "Any screen:", "  Ctrl-C: end the program"}}},
      {"an editor the table holds nothing of", kArtifactEditor, {{"Any screen:", "  Ctrl-C: end the program"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pages pages = KeyHelpPages(kTable, c.screen);
    EXPECT_EQ(pages, c.expected);
    for (const std::string& line : pages.front()) EXPECT_LE(line.size(), 76u) << line;
  }
}

// The interior holds 19 lines. A page ends before a key whose lines would
// not all fit, or before a title whose first key would not; a page never
// starts with the blank line between two parts.
TEST(KeyHelpPages, APageEndsBeforeAKeyOrATitleWithItsFirstKeyThatWouldNotFit) {
  // With their title, these 18 keys of one line each fill a page of 19 lines exactly. The spans
  // below look into this vector, so it must neither change nor go away while the cases are in use.
  const std::vector<KeyUse> one_line_keys(18, {"{X}", "a key"});
  // 18 lines, one short of a full page.
  const Page title_and_17 = [] {
    Page page = {"Many:"};
    for (int i = 0; i < 17; ++i) page.push_back("  X: a key");
    return page;
  }();
  const std::span<const KeyUse> seventeen(one_line_keys.data(), 17);
  const std::span<const KeyUse> eighteen(one_line_keys.data(), 18);
  // The three lines that kLong's key wraps to.
  const Page long_key = {"  Enter: word" + Repeated(" word", 12), "      word" + Repeated(" word", 13),
                         "      word word word"};
  struct Case {
    const char* name;
    std::vector<ScreenKeys> table;
    Pages expected;
  };
  // A part takes its keys as one contiguous run, so the long key is appended to a copy of the
  // short ones.
  const std::vector<KeyUse> many_then_long = [&] {
    std::vector<KeyUse> uses(eighteen.begin(), eighteen.end());
    uses.push_back(kLong[0]);
    return uses;
  }();
  // The first case would need 18 + 1 + 1 + 1 = 21 lines. The second fills 19 and goes on without
  // repeating its title. In the third, 16 lines, a blank and a title leave room for one line of
  // the key's three, so the title moves along with it.
  const Case cases[] = {
      {"18 lines, then a title and a key after a blank: a new page, no blank on top",
       {{"Many", seventeen, {KeysOf::Menu}}, {"Any screen", kEverywhere, {}, true}},
       {title_and_17, {"Any screen:", "  Ctrl-C: end the program"}}},
      {"a full page, then the next key of the part",
       {{"Many", many_then_long, {KeysOf::Menu}}},
       {[&] {
          Page page = title_and_17;
          page.push_back("  X: a key");
          return page;
        }(),
        long_key}},
      {"a key of three lines after 17 lines and a title: it goes whole to the next page",
       {{"Many", std::span<const KeyUse>(one_line_keys.data(), 15), {KeysOf::Menu}},
        {"Edit Unit", kLong, {}, true}},
       {[&] {
          Page page(title_and_17.begin(), title_and_17.end() - 2);
          return page;
        }(),
        [&] {
          Page page = {"Edit Unit:"};
          page.insert(page.end(), long_key.begin(), long_key.end());
          return page;
        }()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyHelpPages(c.table, KeysOf::Menu), c.expected);
  }
}

// Every cell, colours included.
bool SameScreen(const Grid& a, const Grid& b) {
  for (int row = 1; row <= Grid::kRows; ++row)
    for (int col = 1; col <= Grid::kCols; ++col)
      if (!(a.At(row, col) == b.At(row, col))) return false;
  return true;
}

// A screen with a frame and a message, as any screen stands when it waits.
void DrawSomething(Grid& grid) {
  DrawFrame(grid);
  // Highlighted, so that a screen brought back without its colours would not pass SameScreen.
  grid.Print(5, 10, "an entry", Style::Highlight);
  // The help writes its own prompt on row 22, so this text is overwritten and has to come back.
  grid.Print(22, 1, "Press something.");
}

TEST(ScreenKeysOnF1, TheNextKeyBringsTheScreenBackExactlyAndIsNotPassedOn) {
  GridRecordingTerminal term;
  Screen screen(term, kTable);
  DrawSomething(screen.grid());
  const Grid before = screen.grid();
  PushKeys(term, "{F1}q{F1}{Enter}{Down}");
  EXPECT_EQ(screen.Poll(KeysOf::Menu), Key::Extended(scan::Down));
  // The screen, the help, the screen, the help, the screen: the help stands at the odd indexes.
  // The q and the Enter close it and are used up, which leaves Down for Poll.
  ASSERT_EQ(term.grids.size(), 5u);
  EXPECT_TRUE(SameScreen(term.grids[0], before));
  for (const std::size_t shown : {1u, 3u}) {
    EXPECT_EQ(term.grids[shown].RowText(2, 3, 10), "Main menu:");
    EXPECT_EQ(term.grids[shown].RowText(22, 1, 25), "Press any key to go back.");
    // Help of a single page needs one line of prompt, so row 23 is blank.
    EXPECT_EQ(term.grids[shown].RowText(23), std::string(80, ' '));
  }
  EXPECT_TRUE(SameScreen(term.grids[2], before));
  EXPECT_TRUE(SameScreen(term.grids[4], before));
  EXPECT_TRUE(SameScreen(screen.grid(), before));
}

TEST(ScreenKeysOnF1, PgDnAndPgUpTurnTheHelpsPagesAndStopAtItsEnds) {
  // 31 lines with the title: 19 on the first page and 12 on the second.
  const std::vector<KeyUse> keys(30, {"{X}", "a key"});
  const ScreenKeys two_pages[] = {{"Many", keys, {}, true}};
  struct Case {
    const char* keys;
    std::vector<std::string> page_lines;  // row 22 at each help page shown
  } cases[] = {
      {"{F1}{PgDn}{PgDn}{PgUp}{PgUp}{Esc}",
       {"Page 1 of 2.", "Page 2 of 2.", "Page 2 of 2.", "Page 1 of 2.", "Page 1 of 2."}},
      {"{F1}{PgDn}x", {"Page 1 of 2.", "Page 2 of 2."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    GridRecordingTerminal term;
    Screen screen(term, two_pages);
    DrawSomething(screen.grid());
    const Grid before = screen.grid();
    PushKeys(term, c.keys);
    // Comes after the key that closes the help, so Poll returning it shows that the closing key
    // was used up.
    term.Push(Key::Char('z'));
    EXPECT_EQ(screen.Poll(KeysOf::Chooser), Key::Char('z'));
    // One grid before the help, one for each page shown and one after. Turning past an end shows
    // the same page again instead of closing the help, so it adds a grid as well.
    ASSERT_EQ(term.grids.size(), c.page_lines.size() + 2);
    for (std::size_t i = 0; i < c.page_lines.size(); ++i) {
      const Grid& shown = term.grids[i + 1];
      EXPECT_EQ(shown.RowText(22, 1, 12), c.page_lines[i]) << i;
      EXPECT_EQ(shown.RowText(22, 13, 41), " Press <PgDn> or <PgUp> to turn the page.");
      EXPECT_EQ(shown.RowText(23, 1, 31), "Press any other key to go back.");
    }
    EXPECT_EQ(term.grids[1].RowText(2, 3, 5), "Many:");
    EXPECT_TRUE(SameScreen(term.grids.back(), before));
  }
}

TEST(ScreenKeysOnF1, AScreenGivenNoKeysTakesF1AsAnyOtherKey) {
  ScriptedTerminal term;
  Screen screen(term);
  PushKeys(term, "{F1}{F1}");
  EXPECT_EQ(screen.Poll(KeysOf::Menu), Key::Extended(scan::F1));
  EXPECT_EQ(screen.WaitKey(KeysOf::Menu), Key::Extended(scan::F1));
  EXPECT_EQ(term.KeysLeft(), 0u);
}

// The screen loop and the dialogs: F1 is neither a key of the screen nor an
// answer, and the screen after it is the one before, its state untouched.
TEST(ScreenKeysOnF1, NoScreenLoopOrDialogTakesF1) {
  GridRecordingTerminal term;
  Screen screen(term, kTable);

  // Counts the keys that reach press. F1 opens the help and Esc closes it, so the a alone is
  // counted.
  struct Count {
    int presses = 0;
  } state;
  PushKeys(term, "{F1}{Esc}a");
  const auto draw = [](const Count& s, Grid& grid) {
    DrawFrame(grid);
    grid.Print(2, 2, std::to_string(s.presses));
  };
  const auto press = [](Count& s, Key k) {
    ++s.presses;
    return k.IsChar('a') ? EditOutcome::Accept : EditOutcome::Stay;
  };
  EXPECT_EQ(RunScreen(screen, kUnitEditor, state, draw, press), EditOutcome::Accept);
  EXPECT_EQ(state.presses, 1);
  EXPECT_EQ(term.grids[1].RowText(2, 3, 10), "Edit Unit:");
  EXPECT_TRUE(SameScreen(term.grids[2], term.grids[0]));

  // Cleared so that the indexes below start at the dialog's own first grid. The second pair of F1
  // shows that F1 also closes the help, and the n is then the answer.
  term.grids.clear();
  PushKeys(term, "{F1}y{F1}{F1}n");
  EXPECT_FALSE(Confirm(screen, "Sure? (Y/N)"));
  EXPECT_EQ(term.KeysLeft(), 0u);
  EXPECT_EQ(term.grids[1].RowText(2, 3, 11), "Any screen:");
  EXPECT_TRUE(SameScreen(term.grids[2], term.grids[0])) << "the Y after F1 went back, and answered nothing";

  term.grids.clear();
  // Here F1 is itself the key waited for: it opens no help, and the q stays unread.
  PushKeys(term, "{F1}q");
  PressAnyKey(screen, 23, 1);
  EXPECT_EQ(term.KeysLeft(), 1u) << "any key continues, F1 too";
}

}  // namespace
}  // namespace faithedit
