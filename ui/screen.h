#pragma once
// The screen every view draws into: the 80x25 grid and the terminal that
// shows it and delivers keys, with the table of every screen's keys that F1
// shows.
#include <span>
#include <string_view>

#include "ui/grid.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/terminal.h"

namespace faithedit {

class Screen {
 public:
  // A screen given no keys takes F1 as any other extended key.
  explicit Screen(Terminal& terminal, std::span<const ScreenKeys> keys = {}) : terminal_(terminal), keys_(keys) {
    Clear();
  }

  // Grid::Print and Grid::Clear on the screen's grid.
  void Print(int row, int col, std::string_view text, Style style = Style::Normal) {
    grid_.Print(row, col, text, style);
  }
  void Clear() { grid_.Clear(); }

  // Waits for a key and returns it as it came.
  Key Poll() { return terminal_.ReadKey(grid_); }
  // Waits for a key of a screen that shows screen's keys on F1: F1 shows
  // them in place of the screen, the next key that turns no page of them
  // brings the screen back as it was, and the wait goes on. Poll returns the
  // key as it came, WaitKey with a to z made upper case.
  Key Poll(KeysScreen screen);
  Key WaitKey(KeysScreen screen);
  // Shows the screen now, for work that runs without waiting for a key.
  void Refresh() { terminal_.Show(grid_); }
  // Throws QuitRequested when the program has been asked to end, for work
  // that runs long without waiting for a key; never inside a series of writes.
  void EndIfQuitAsked() {
    if (terminal_.QuitAsked()) throw QuitRequested{};
  }

  Grid& grid() { return grid_; }
  const Grid& grid() const { return grid_; }

 private:
  void ShowKeys(KeysScreen screen);

  Terminal& terminal_;
  std::span<const ScreenKeys> keys_;
  Grid grid_;
};

}  // namespace faithedit
