#include "ui/screen.h"

#include <string>

namespace faithedit {
namespace {

void SetColors(Session& s, std::int16_t fg, std::int16_t bg) {
  s.fg = static_cast<std::uint8_t>(fg);
  s.bg = static_cast<std::uint8_t>(bg);
}

void SetNormal(Session& s) { SetColors(s, s.ScreenColors.NormalForeground, s.ScreenColors.NormalBackground); }

}  // namespace

void PrintAt(Session& s, int row, int col, std::string_view text) {
  s.cursor_row = row;
  s.cursor_col = col;
  if (row < 1 || row > Grid::kRows) return;
  const int last = (row >= 2 && row <= 20 && col < Grid::kCols) ? Grid::kCols - 1 : Grid::kCols;
  for (unsigned char c : text) {
    if (s.cursor_col > last) break;
    if (s.cursor_col >= 1) s.grid.At(row, s.cursor_col) = Cell{c, s.fg, s.bg};
    ++s.cursor_col;
  }
}

void PrintHighlighted(Session& s, int row, int col, std::string_view text) {
  SetColors(s, s.ScreenColors.HighlightForeground, s.ScreenColors.HighlightBackground);
  PrintAt(s, row, col, text);
  SetNormal(s);
}

Key PollKey(Session& s) { return s.terminal.ReadKey(s.grid); }

Key WaitKey(Session& s) {
  s.StatusFlag = 0;
  const Key k = PollKey(s);
  if (!k.IsExtended() && k.Code() >= 'a' && k.Code() <= 'z') {
    return Key::Char(static_cast<std::uint8_t>(k.Code() - 32));
  }
  return k;
}

void PressAnyKey(Session& s, int row, int col) {
  PrintAt(s, row, col, "Press any key to continue");
  WaitKey(s);
}

Key WaitForEither(Session& s, Key first, Key second) {
  for (;;) {
    const Key k = WaitKey(s);
    if (k == first || k == second) return k;
  }
}

bool AskYesNo(Session& s) { return WaitForEither(s, Key::Char('Y'), Key::Char('N')) == Key::Char('Y'); }

void ClearStatusArea(Session& s) {
  const std::string blanks(80, ' ');
  for (int row = 22; row <= 25; ++row) PrintAt(s, row, 1, blanks);
}

void ClearFrameInterior(Session& s) {
  const std::string blanks(78, ' ');
  for (int row = 2; row <= 20; ++row) PrintAt(s, row, 2, blanks);
  ClearStatusArea(s);
}

void DrawFrame(Session& s) {
  ClearScreen(s);
  SetColors(s, s.ScreenColors.NormalForeground, 0);
  PrintAt(s, 1, 1, "\xC9");
  PrintAt(s, 1, 2, std::string(78, '\xCD'));
  PrintAt(s, 1, 80, "\xBB");
  for (int row = 2; row <= 20; ++row) {
    PrintAt(s, row, 1, "\xBA");
    PrintAt(s, row, 80, "\xBA");
  }
  PrintAt(s, 21, 1, "\xC8");
  PrintAt(s, 21, 80, "\xBC");
  PrintAt(s, 21, 2, std::string(78, '\xCD'));
  ClearFrameInterior(s);
  SetNormal(s);
}

void ClearScreen(Session& s) {
  SetNormal(s);
  for (int row = 1; row <= Grid::kRows; ++row)
    for (int col = 1; col <= Grid::kCols; ++col) s.grid.At(row, col) = Cell{' ', s.fg, s.bg};
  s.cursor_row = 1;
  s.cursor_col = 1;
}

void Refresh(Session& s) { s.terminal.Show(s.grid); }

}  // namespace faithedit
