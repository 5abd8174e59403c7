#include "screens/column_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "ui/frame.h"
#include "ui/key.h"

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
    int highlighted;  // the entry the highlight is moved back to, from 0
    int row;
    std::string shown;  // columns 5 to 79 of row
  };
  const Case cases[] = {
      {"alone in its column", 1, 0, 2, std::string(60, 'A') + std::string(15, ' ')},
      {"alone, highlighted and then left", 3, 2, 4, std::string(60, 'C') + std::string(15, ' ')},
      {"beside a right name", 19, 0, 2, std::string(40, 'A') + " " + std::string(34, 'S')},
      {"on a row below the right column's last name", 19, 1, 3, std::string(60, 'B') + std::string(15, ' ')},
      {"the 18th, without a 36th beside it", 35, 17, 19, std::string(60, 'R') + std::string(15, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool browse : {false, true}) {
      SCOPED_TRACE(browse ? "browsed" : "drawn");
      const std::vector<std::string> names = LongNames(c.entries);
      PagedList list = ColumnList(c.entries, browse ? c.highlighted : 0);
      if (browse) {
        for (const Key key : testing::ParseKeys("{Down}{Up}")) EXPECT_TRUE(MoveInColumns(list, key));
      }
      Grid grid;
      DrawFrame(grid);
      DrawColumnList(grid, names, list, "Entries");
      EXPECT_EQ(testing::Cells(grid, c.row, 5, 75), c.shown);
      EXPECT_EQ(grid.At(c.row, 80).ch, 0xBA) << "the frame stays whole";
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
    int selection;    // after the keys, from 0
    std::string top;  // the page's first entry
    std::string count;  // the interior's last row, from column 5
  };
  const std::string none;
  const Case cases[] = {
      {36, 0, "{PgDn}", 0, "E1", none},
      {36, 4, "{PgUp}{PgDn}", 4, "E1", none},
      {50, 0, "{PgDn}", 36, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 0, "{Up}", 35, "E1", "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 19, "{PgDn}", 49, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 39, "{PgUp}", 3, "E1", "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 36, "{Up}", 49, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 49, "{Down}", 36, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 37, "{Right}", 49, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 49, "{Left}{Left}", 36, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 36, "{PgDn}{PgDn}", 36, "E37", "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {50, 2, "{PgUp}", 2, "E1", "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."},
      {73, 35, "{PgDn}{PgDn}", 72, "E73", "Files 73-73 of 73. Press <PgDn> or <PgUp> to turn the page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries from " + std::to_string(c.start) + ", keys " + c.keys);
    PagedList list = ColumnList(c.entries, c.start);
    for (const Key key : testing::ParseKeys(c.keys)) EXPECT_TRUE(MoveInColumns(list, key));
    EXPECT_FALSE(MoveInColumns(list, Key::Char(ch::Esc)));
    EXPECT_EQ(list.Selection(), c.selection);
    const std::vector<std::string> names = Numbered(c.entries);
    Grid grid;
    DrawFrame(grid);
    DrawColumnList(grid, names, list, "Files");
    EXPECT_EQ(testing::Cells(grid, 2, 5, static_cast<int>(c.top.size()) + 1), c.top + " ");
    const std::string count = testing::Cells(grid, 20, 5, 75);
    EXPECT_EQ(count.substr(0, count.find_last_not_of(' ') + 1), c.count);
    // The page shows its entries only: no name of the page before stays.
    const int on_page = std::min(36, c.entries - c.selection / 36 * 36);
    if (on_page < 18) {
      EXPECT_EQ(testing::Cells(grid, 2 + on_page, 5, 75), std::string(75, ' '));
    }
    EXPECT_EQ(grid.At(2, 80).ch, 0xBA) << "the frame stays whole";
  }
}

}  // namespace
}  // namespace faithedit
