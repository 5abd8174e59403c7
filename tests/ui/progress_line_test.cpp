#include "ui/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_terminal.h"

namespace faithedit {
namespace {

// Each dot is painted while it lands on the row; the dots past its end show
// nothing new, so nothing is painted for them, and the row stays full. A text
// that fills the row by itself is still shown at the first dot.
TEST(ProgressLine, PaintsEachDotThatLandsOnTheRowAndNoMore) {
  struct Case {
    std::string text;
    int dots;
    int paints;
  };
  const Case cases[] = {
      {"Searching for LS_USE", 10, 10},
      {"Searching for LS_USE", 60, 60},
      {"Searching for LS_USE", 5000, 60},
      {std::string(79, 'x'), 3, 1},
      {std::string(80, 'x'), 3, 1},
      {std::string(90, 'x'), 3, 1},
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    Screen screen(term);
    std::vector<std::string> painted;
    term.on_show = [&painted](const Grid& g) { painted.push_back(g.RowText(layout::kProgressRow)); };
    ProgressLine line(screen, c.text);
    for (int i = 0; i < c.dots; ++i) line.AddDot();
    const std::string whole = c.text + std::string(static_cast<std::size_t>(c.dots), '.');
    ASSERT_EQ(painted.size(), static_cast<std::size_t>(c.paints)) << c.text << " with " << c.dots << " dots";
    const std::string first = (c.text + ".").substr(0, layout::kCols);
    EXPECT_EQ(painted.front(), first + std::string(layout::kCols - first.size(), ' ')) << c.text;
    EXPECT_EQ(painted.back(), screen.grid().RowText(layout::kProgressRow)) << c.text;
    const std::string shown = whole.substr(0, layout::kCols);
    EXPECT_EQ(painted.back(), shown + std::string(layout::kCols - shown.size(), ' ')) << c.text;
  }
}

}  // namespace
}  // namespace faithedit
