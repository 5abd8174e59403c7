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
      DrawColumnList(screen, names);
      if (browse) {
        int selection = c.highlighted;
        BrowseColumnList(screen, names, selection);
      }
      EXPECT_EQ(testing::Cells(screen.grid(), c.row, 5, 75), c.shown);
      EXPECT_EQ(screen.grid().At(c.row, 80).ch, 0xBA) << "the frame stays whole";
    }
  }
}

}  // namespace
}  // namespace faithedit
