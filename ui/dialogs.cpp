/*
 * Shows messages and questions in the status area and holds the caller until a key answers them.
 * Notice and Confirm clear the area before they print, so nothing of an earlier message shows
 * through.
 */
#include "ui/dialogs.h"

#include <string>

#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {

void PressAnyKey(Screen& screen, int row, int col) {
  screen.Print(row, col, "Press any key to continue");
  // Every key continues here, F1 too: no key is left for help.
  screen.Poll();
}

// Any other key is dropped and the wait goes on, so the caller gets one of the two keys and
// nothing else. Letters arrive in upper case, so an answer must be given in upper case too.
Key WaitForEither(Screen& screen, Key first, Key second) {
  for (;;) {
    const Key k = screen.WaitKey(KeysOf::Question);
    if (k == first || k == second) return k;
  }
}

bool AskYesNo(Screen& screen) { return WaitForEither(screen, Key::Char('Y'), Key::Char('N')) == Key::Char('Y'); }

void Notice(Screen& screen, std::string_view text) {
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, text);
  PressAnyKey(screen, layout::kStatusTop + 1, 1);
}

void Notice(Screen& screen, std::string_view text, std::string_view second_line) {
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, text);
  screen.Print(layout::kStatusTop + 1, 1, second_line);
  PressAnyKey(screen, layout::kStatusTop + 2, 1);
}

bool Confirm(Screen& screen, std::string_view question) {
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, question);
  return AskYesNo(screen);
}

bool Confirm(Screen& screen, std::string_view question, std::string_view line) {
  constexpr int kLineRow = layout::kStatusTop + 2;
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, question);
  screen.Print(kLineRow, 1, line);
  const bool yes = AskYesNo(screen);
  // Blanks the whole row, whatever the length of the line; the question above it stays.
  screen.Print(kLineRow, 1, std::string(static_cast<std::size_t>(layout::kCols), ' '));
  return yes;
}

}  // namespace faithedit
