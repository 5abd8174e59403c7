#include "ui/frame.h"

#include <string>

#include "ui/layout.h"

namespace faithedit {

void DrawFrame(Screen& screen) {
  using namespace layout;
  screen.Clear();
  const std::string line(kInteriorRight - kInteriorLeft + 1, '\xCD');
  screen.Print(kFrameTop, 1, "\xC9");
  screen.Print(kFrameTop, kInteriorLeft, line);
  screen.Print(kFrameTop, kCols, "\xBB");
  for (int row = kInteriorTop; row <= kInteriorBottom; ++row) {
    screen.Print(row, 1, "\xBA");
    screen.Print(row, kCols, "\xBA");
  }
  screen.Print(kFrameBottom, 1, "\xC8");
  screen.Print(kFrameBottom, kCols, "\xBC");
  screen.Print(kFrameBottom, kInteriorLeft, line);
}

void ClearStatusArea(Screen& screen) {
  using namespace layout;
  const std::string blanks(kCols, ' ');
  for (int row = kStatusTop; row <= kStatusBottom; ++row) screen.Print(row, 1, blanks);
}

}  // namespace faithedit
