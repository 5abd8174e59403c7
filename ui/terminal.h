#pragma once
// The seam between the screens and the outside: something that shows the grid
// and delivers keys. Each platform has its backend, in a folder of its own
// (ui/ncurses/, ui/win32/, ui/web/) that defines what this header declares for it;
// the build links the one backend of the platform. Tests script a terminal
// of their own.
#include <memory>
#include <stdexcept>

#include "ui/grid.h"
#include "ui/key.h"

namespace faithedit {

// Raised from a key wait, or from a long scan between two, when the program
// has been asked to end (a signal). No series of writes waits for a key or
// runs a scan, so one is always finished before this.
struct QuitRequested {};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Paints the grid now; used where the screen changes without a key wait
  // (progress dots, "Making changes.").
  virtual void Show(const Grid& grid) = 0;
  // Paints the grid, then blocks until a key arrives.
  virtual Key ReadKey(const Grid& grid) = 0;
  // Whether the program has been asked to end, for work that runs long
  // without a key wait. A terminal of no platform, a test's, is never asked
  // unless it says so.
  virtual bool QuitAsked() { return false; }
};

// What each backend gives.

// Installs the handlers of what asks the program to end: SIGINT, SIGTERM,
// SIGHUP and SIGQUIT, or on Windows Ctrl-C, Ctrl-Break and the closing of the
// console. They only note it; the next key wait, or the next dot of a long
// scan, throws QuitRequested, so a series of writes always runs to its end.
void InstallQuitSignals();
// What asked the program to end, as the C library numbers its signals (a
// console that was closed or went away as SIGHUP's 1), or 0; a signal held
// back since it came counts.
int QuitSignal();
// Raised by StartTerminal, with the reason, when the program's terminal
// cannot be used.
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The terminal of the platform, started; throws TerminalUnusable.
std::unique_ptr<Terminal> StartTerminal();

// What the backends share.

// The key of a character typed at the terminal: the code page 437 byte of its
// glyph, a control character as typed, DEL as Backspace; a key that no screen
// has for a character the code page lacks.
Key KeyOfCharacter(char32_t code_point);

}  // namespace faithedit
