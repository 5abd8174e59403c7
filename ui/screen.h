#pragma once
// The screen every view draws into: the 80x25 grid, the two colour styles and
// the terminal that shows the grid and delivers keys.
#include <cstdint>
#include <string_view>

#include "ui/grid.h"
#include "ui/key.h"
#include "ui/terminal.h"

namespace faithedit {

enum class Style { Normal, Highlight };

struct Colors {
  std::uint8_t fg;
  std::uint8_t bg;
};
inline constexpr Colors kNormalColors{7, 0};
inline constexpr Colors kHighlightColors{11, 0};

class Screen {
 public:
  explicit Screen(Terminal& terminal) : terminal_(terminal) { Clear(); }

  // Prints text at row, col. A text that would run past column 80 is cut
  // there; on the frame's interior rows a text that starts inside the frame
  // is cut at column 79, so the right border stays whole.
  void Print(int row, int col, std::string_view text, Style style = Style::Normal);
  // Blanks every cell in the normal colours.
  void Clear();

  // Waits for a key and returns it as it came.
  Key Poll() { return terminal_.ReadKey(grid_); }
  // Waits for a key and returns it with a to z made upper case.
  Key WaitKey();
  // Shows the screen now, for work that runs without waiting for a key.
  void Refresh() { terminal_.Show(grid_); }
  // Throws QuitRequested when the program has been asked to end, for work
  // that runs long without waiting for a key; never inside a series of writes.
  void EndIfQuitAsked() {
    if (terminal_.QuitAsked()) throw QuitRequested{};
  }

  const Grid& grid() const { return grid_; }

 private:
  Terminal& terminal_;
  Grid grid_;
};

}  // namespace faithedit
