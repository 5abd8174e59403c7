#pragma once
// The seam between the screens and the outside: something that shows the grid
// and delivers keys. Each platform has its backend; tests script another.
#include "ui/grid.h"
#include "ui/key.h"

namespace faithedit {

// Raised from a key wait when the program has been asked to end (a signal).
// No write series waits for a key, so one is always finished before this.
struct QuitRequested {};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Paints the grid now; used where the screen changes without a key wait
  // (progress dots, "Making changes.").
  virtual void Show(const Grid& grid) = 0;
  // Paints the grid, then blocks until a key arrives.
  virtual Key ReadKey(const Grid& grid) = 0;
};

}  // namespace faithedit
