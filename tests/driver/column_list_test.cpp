#include "driver/column_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "ui/frame.h"

namespace faithedit {
namespace {

// Sixty-character names; entry i (1-based) starts with the letter 'A' + i - 1
// so that a row shows whose text it is.
std::vector<std::string> LongNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::string(60, static_cast<char>('A' + i)));
  return names;
}

// A left name is cut after 40 columns only on a row that holds a right name
// too; on the other rows it runs to column 79, the frame's last interior
// column, drawn and highlighted alike.
TEST(ColumnList, ALongLeftNameIsCutOnlyBesideARightName) {
  struct Case {
    const char* name;
    int entries;
    int highlighted;  // the entry BrowseColumnList starts on
    int row;
    std::string shown;  // columns 5 to 79 of row
  };
  const Case cases[] = {
      {"alone in its column", 1, 1, 2, std::string(60, 'A') + std::string(15, ' ')},
      {"alone, highlighted and then left", 3, 3, 4, std::string(60, 'C') + std::string(15, ' ')},
      {"beside a right name", 19, 1, 2, std::string(40, 'A') + " " + std::string(34, 'S')},
      {"on a row below the right column's last name", 19, 2, 3, std::string(60, 'B') + std::string(15, ' ')},
      {"the 18th, without a 36th beside it", 35, 18, 19, std::string(60, 'R') + std::string(15, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool browse : {false, true}) {
      SCOPED_TRACE(browse ? "browsed" : "drawn");
      ScriptedTerminal term;
      Screen screen(term);
      testing::PushKeys(term, "{Down}{Up}{Esc}");
      const std::vector<std::string> names = LongNames(c.entries);
      DrawFrame(screen);
      DrawColumnList(screen, names, "Entries", 1);
      if (browse) {
        int selection = c.highlighted;
        BrowseColumnList(screen, names, "Entries", selection);
      }
      EXPECT_EQ(testing::Cells(screen.grid(), c.row, 5, 75), c.shown);
      EXPECT_EQ(screen.grid().At(c.row, 80).ch, 0xBA) << "the frame stays whole";
    }
  }
}

// Entry i (1-based) is named E<i>.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("E" + std::to_string(i));
  return names;
}

// The arrows keep to the page, as to a list of 36; PgDn and PgUp keep the
// place on the page, or go to the last entry of a shorter page, and stop at
// the first and the last page.
TEST(ColumnList, PagesOf36) {
  struct Case {
    int entries;
    int start;
    const char* keys;
    int selection;    // after the keys
    std::string top;  // the page's first entry
    std::string count;  // the interior's last row, from column 5
  };
  const std::string none;
  const Case cases[] = {
      {36, 1, "{PgDn}", 1, "E1", none},
      {36, 5, "{PgUp}{PgDn}", 5, "E1", none},
      {50, 1, "{PgDn}", 37, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 1, "{Up}", 36, "E1", "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 20, "{PgDn}", 50, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 40, "{PgUp}", 4, "E1", "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 37, "{Up}", 50, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 50, "{Down}", 37, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 38, "{Right}", 50, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 50, "{Left}{Left}", 37, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 37, "{PgDn}{PgDn}", 37, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 3, "{PgUp}", 3, "E1", "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {73, 36, "{PgDn}{PgDn}", 73, "E73", "Files 73-73 of 73. Press <PgDn> or <PgUp> to turn the page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries from " + std::to_string(c.start) + ", keys " + c.keys);
    ScriptedTerminal term;
    Screen screen(term);
    testing::PushKeys(term, c.keys);
    term.Push(Key::Char(ch::Esc));
    const std::vector<std::string> names = Numbered(c.entries);
    DrawFrame(screen);
    DrawColumnList(screen, names, "Files", c.start);
    int selection = c.start;
    EXPECT_EQ(BrowseColumnList(screen, names, "Files", selection), Key::Char(ch::Esc));
    EXPECT_EQ(selection, c.selection);
    const Grid& grid = screen.grid();
    EXPECT_EQ(testing::Cells(grid, 2, 5, static_cast<int>(c.top.size()) + 1), c.top + " ");
    const std::string count = testing::Cells(grid, 20, 5, 75);
    EXPECT_EQ(count.substr(0, count.find_last_not_of(' ') + 1), c.count);
    // The page shows its entries only: no name of the page before stays.
    const int on_page = std::min(36, c.entries - (c.selection - 1) / 36 * 36);
    if (on_page < 18) {
      EXPECT_EQ(testing::Cells(grid, 2 + on_page, 5, 75), std::string(75, ' '));
    }
    EXPECT_EQ(grid.At(2, 80).ch, 0xBA) << "the frame stays whole";
  }
}

}  // namespace
}  // namespace faithedit
