/*
 * Answers F1 inside a key wait by drawing the help pages into the same grid that holds the
 * caller's screen. The wait then goes on, so the caller gets only the key that follows the help.
 */
#include "ui/screen.h"

#include <algorithm>
#include <vector>

namespace faithedit {
namespace {

Key UpperCased(Key k) {
  if (!k.IsExtended() && k.Code() >= 'a' && k.Code() <= 'z') return Key::Char(static_cast<std::uint8_t>(k.Code() - 32));
  return k;
}

}  // namespace

Key Screen::Poll(KeysScreen screen) {
  for (;;) {
    const Key k = Poll();
    if (!k.IsScan(scan::F1) || keys_.empty()) return k;
    ShowKeys(screen);
  }
}

Key Screen::WaitKey(KeysScreen screen) { return UpperCased(Poll(screen)); }

void Screen::ShowKeys(KeysScreen screen) {
  // The help overwrites grid_, and the caller does not redraw before its wait goes on, so its
  // cells are kept here.
  const Grid shown = grid_;
  const std::vector<std::vector<std::string>> pages = KeyHelpPages(keys_, screen);
  const int last = static_cast<int>(pages.size()) - 1;
  int page = 0;
  for (;;) {
    DrawKeyHelp(grid_, pages[page], page, last + 1);
    const Key k = Poll();
    // On a help of one page these go back too, as its status line says.
    const bool turns = last > 0 && (k.IsScan(scan::PgDn) || k.IsScan(scan::PgUp));
    // The key that closes the help is used up here, F1 included.
    if (!turns) break;
    page = std::clamp(page + (k.IsScan(scan::PgDn) ? 1 : -1), 0, last);
  }
  grid_ = shown;
}

}  // namespace faithedit
