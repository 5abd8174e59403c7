// The backups screen: the copies of one save in the chooser's columns, the
// line that tells what restoring the highlighted one changes, and the list
// of the differences it opens.
#include "screens/backups_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::GridRecordingTerminal;

std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

// Columns col to 79 of a row, trailing blanks dropped: inside the frame, what
// stands before its right border.
std::string Row(const Grid& grid, int row, int col = 1) { return Trimmed(grid.RowText(row, col, 80 - col)); }

// Copies taken one a minute from 2001-02-03 04:05:00, newest first, of
// sizes 1000, 1001 and so on from the newest.
std::vector<BackupCopy> Copies(int count) {
  std::vector<BackupCopy> copies;
  for (int i = count - 1; i >= 0; --i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "20010203-%02d%02d00", 4 + (5 + i) / 60, (5 + i) % 60);
    BackupCopy copy;
    copy.stamp = stamp;
    copy.size = static_cast<Offset>(1000 + count - 1 - i);
    copies.push_back(copy);
  }
  return copies;
}

// For each copy i, one line "Copy i differs." and i rows, so that each
// highlight shows what it asked for; with the copies asked for, in order.
struct StubDifferences : CopyDifferences {
  const CopyDifference& Of(std::size_t copy) override {
    asked.push_back(copy);
    auto [it, made] = known.try_emplace(copy);
    if (made) {
      it->second.summary = "Copy " + std::to_string(copy) + " differs.";
      for (std::size_t row = 1; row <= copy; ++row)
        it->second.rows.push_back({"Field " + std::to_string(row), std::to_string(row), std::to_string(row * 10)});
    }
    return it->second;
  }
  bool Known(std::size_t copy) const override { return known.contains(copy); }
  std::map<std::size_t, CopyDifference> known;
  std::vector<std::size_t> asked;
};

std::optional<std::size_t> Choose(Screen& screen, const std::vector<BackupCopy>& copies, int selection = 0) {
  StubDifferences differences;
  return ChooseBackup(screen, "GAME1.SAV", copies, differences, selection);
}

TEST(BackupsScreen, ListsEachCopyWithItsTimeAndSizeInTwoColumns) {
  ScriptedTerminal term;
  Screen screen(term);
  term.Push(Key::Char(ch::Esc));
  EXPECT_EQ(Choose(screen, Copies(20)), std::nullopt);
  const Grid& grid = screen.grid();
  EXPECT_EQ(grid.RowText(2, 1, 45), "\u2551   2001-02-03 04:24:00  1000 bytes" + std::string(10, ' '));
  EXPECT_EQ(grid.RowText(19, 5, 31), "2001-02-03 04:07:00  1017 bytes");
  EXPECT_EQ(grid.RowText(2, 46), "2001-02-03 04:06:00  1018 bytes   \u2551");
  EXPECT_EQ(grid.RowText(3, 46), "2001-02-03 04:05:00  1019 bytes   \u2551");
  EXPECT_EQ(Row(grid, 4, 46), "");
  EXPECT_EQ(testing::HighlightedInFrame(grid), "2001-02-03 04:24:00  1000 bytes");
  EXPECT_EQ(Row(grid, 22), "Use the arrows to hilite a backup of GAME1.SAV, newest first.");
  EXPECT_EQ(Row(grid, 23), "Copy 0 differs.");
  EXPECT_EQ(Row(grid, 24), "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back.");
}

TEST(BackupsScreen, KeysMoveTheHighlightAsInTheChooser) {
  struct Case {
    int copies;
    const char* keys;
    int start;  // the copy highlighted first, from 0
    std::optional<std::size_t> chosen;
  };
  const Case cases[] = {
      {1, "{Enter}", 0, 0},
      {1, "{Up}{Right}{Left}{Enter}", 0, 0},
      {20, "{Down}{Right}{Enter}", 0, 19},
      {20, "{Up}{Left}{Enter}", 0, 1},
      {20, "{Up}{Down}{Enter}", 0, 0},
      {36, "{Up}{Enter}", 0, 35},
      {36, "{Left}{Right}{Right}{Enter}", 0, 35},
      {5, "aB {PgDn}{Down}{Enter}", 0, 1},
      {5, "{Enter}", 3, 3},
      {5, "{Down}{Enter}", 8, 0},  // past the end: on the last copy
      {3, "{Down}{Esc}", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + " copies from " + std::to_string(c.start) + ", keys " + c.keys);
    ScriptedTerminal term;
    Screen screen(term);
    testing::PushKeys(term, c.keys);
    EXPECT_EQ(Choose(screen, Copies(c.copies), c.start), c.chosen);
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

TEST(BackupsScreen, PagesThroughMoreThan36Copies) {
  ScriptedTerminal term;
  Screen screen(term);
  testing::PushKeys(term, "{Up}{Enter}");
  EXPECT_EQ(Choose(screen, Copies(40)), 35u);
  EXPECT_EQ(screen.grid().RowText(19, 46), "2001-02-03 04:09:00  1035 bytes   \u2551");
  EXPECT_EQ(Row(screen.grid(), 20, 5), "Backups 1-36 of 40. Press <PgDn> or <PgUp> to turn the page.");
  testing::PushKeys(term, "{PgDn}{Down}{Enter}");
  EXPECT_EQ(Choose(screen, Copies(40)), 37u);
  EXPECT_EQ(Row(screen.grid(), 5, 5), "2001-02-03 04:05:00  1039 bytes");
  EXPECT_EQ(Row(screen.grid(), 6, 5), "");
  EXPECT_EQ(Row(screen.grid(), 20, 5), "Backups 37-40 of 40. Press <PgDn> or <PgUp> to turn the page.");
}

TEST(BackupsScreen, WithoutCopiesSaysSoAndTakesOnlyEsc) {
  ScriptedTerminal term;
  Screen screen(term);
  testing::PushKeys(term, "{Enter}{Down}B {Esc}");
  EXPECT_EQ(Choose(screen, {}), std::nullopt);
  EXPECT_EQ(term.KeysLeft(), 0u);
  EXPECT_EQ(screen.grid().RowText(2, 1, 40), "\u2551   There are no backups of GAME1.SAV.  ");
  EXPECT_EQ(testing::HighlightedInFrame(screen.grid()), "");
  EXPECT_EQ(Row(screen.grid(), 22), "Press <ESC> to go back.");
  EXPECT_EQ(Row(screen.grid(), 23), "");
}

// The line follows the highlight, each copy worked out once however often it
// is highlighted, and only those the highlight reaches.
TEST(BackupsScreen, TheStatusLineTellsTheHighlightedCopysDifference) {
  GridRecordingTerminal term;
  Screen screen(term);
  testing::PushKeys(term, "{Down}{Down}{Up}{Right}{Esc}");
  StubDifferences differences;
  EXPECT_EQ(ChooseBackup(screen, "GAME1.SAV", Copies(20), differences), std::nullopt);
  std::vector<std::string> lines;
  for (const Grid& grid : term.grids) lines.push_back(Row(grid, 23));
  EXPECT_EQ(lines, (std::vector<std::string>{"Copy 0 differs.", "Copy 1 differs.", "Copy 2 differs.", "Copy 1 differs.",
                                             "Copy 19 differs."}));
  EXPECT_EQ(differences.known.size(), 4u);
  // A longer line before a shorter one leaves nothing behind.
  EXPECT_EQ(Row(term.grids.back(), 23), "Copy 19 differs.");
}

// A copy not yet worked out gets its highlight painted first, beside the
// line of the copy it left, and its own line once the work is done: the list
// answers an arrow at once, however long the save and the copy take to
// compare.
TEST(BackupsScreen, TheHighlightIsPaintedBeforeTheCopyIsWorkedOut) {
  struct PaintsTerminal : ScriptedTerminal {
    void Show(const Grid& grid) override { painted.push_back(Row(grid, 23)); }
    Key ReadKey(const Grid& grid) override {
      painted.push_back(Row(grid, 23));
      return ScriptedTerminal::ReadKey(grid);
    }
    std::vector<std::string> painted;
  } term;
  Screen screen(term);
  testing::PushKeys(term, "{Down}{Up}{Esc}");
  StubDifferences differences;
  EXPECT_EQ(ChooseBackup(screen, "GAME1.SAV", Copies(3), differences), std::nullopt);
  EXPECT_EQ(term.painted,
            (std::vector<std::string>{"", "Copy 0 differs.", "Copy 0 differs.", "Copy 1 differs.", "Copy 0 differs."}));
}

// D lists the highlighted copy's rows on a screen of their own, Esc goes
// back to the list as it was.
TEST(BackupsScreen, DListsTheWholeDifferenceAndEscGoesBack) {
  GridRecordingTerminal term;
  Screen screen(term);
  // 30 rows: two pages of 16.
  testing::PushKeys(term, "{Down}{Down}D{Down}{Up}{Up}{PgDn}{PgDn}{PgUp}{Esc}{Enter}");
  StubDifferences differences;
  std::vector<BackupCopy> copies = Copies(3);
  differences.known[2].summary = "Copy 2 differs.";
  for (int row = 1; row <= 30; ++row)
    differences.known[2].rows.push_back({"Field " + std::to_string(row), std::to_string(row), "copy"});
  EXPECT_EQ(ChooseBackup(screen, "GAME1.SAV", copies, differences), 2u);
  ASSERT_EQ(term.grids.size(), 11u);
  const Grid& first = term.grids[3];
  EXPECT_EQ(Row(first, 2, 3), "What restoring the copy of 2001-02-03 04:05:00 changes");
  EXPECT_EQ(Row(first, 3, 33), "Current save            This copy");
  EXPECT_EQ(Row(first, 4, 3), "Field 1                       1                       copy");
  EXPECT_EQ(Row(first, 19, 3), "Field 16                      16                      copy");
  EXPECT_EQ(Row(first, 20, 3), "Differences 1-16 of 30. Press <PgDn> or <PgUp> to turn the page.");
  EXPECT_EQ(Row(first, 22), "Use up and down arrows, <PgUp> and <PgDn> to move through the list.");
  EXPECT_EQ(Row(first, 23), "Press <ESC> to go back.");
  const auto highlighted = [&](std::size_t grid) { return Trimmed(testing::HighlightedInFrame(term.grids[grid])); };
  EXPECT_EQ(highlighted(3).substr(0, 7), "Field 1");
  EXPECT_EQ(highlighted(4).substr(0, 7), "Field 2");
  EXPECT_EQ(highlighted(6).substr(0, 8), "Field 30") << "Up wraps to the last row";
  EXPECT_EQ(Row(term.grids[6], 4, 3).substr(0, 8), "Field 17");
  EXPECT_EQ(highlighted(7).substr(0, 8), "Field 30") << "PgDn stays on the last row";
  EXPECT_EQ(highlighted(9).substr(0, 8), "Field 14");
  EXPECT_EQ(Row(term.grids[10], 23), "Copy 2 differs.");
  EXPECT_EQ(testing::HighlightedInFrame(term.grids[10]), "2001-02-03 04:05:00  1002 bytes");
}

TEST(BackupsScreen, DWithNothingToListShowsTheLineAlone) {
  ScriptedTerminal term;
  Screen screen(term);
  testing::PushKeys(term, "d{Down}{Esc}{Esc}");
  StubDifferences differences;
  differences.known[0].summary = "This copy is the same as the current save.";
  EXPECT_EQ(ChooseBackup(screen, "GAME1.SAV", Copies(1), differences), std::nullopt);
  EXPECT_EQ(term.KeysLeft(), 0u);
}

}  // namespace
}  // namespace faithedit
