#pragma once
// The real terminal: paints the grid with ncursesw and turns terminal keys
// into the program's key form. The only code that talks to the terminal.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "ui/terminal.h"

struct screen;

namespace faithedit {

// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT. They only
// note the signal; the next key wait ends the program in order. The signals
// are held back except while the program waits for a key, so a series of
// writes always runs to its end.
void InstallQuitSignals();
// The signal that asked the program to end, or 0.
int QuitSignal();

class NcursesTerminal : public Terminal {
 public:
  // Starts the terminal; null with a reason when it cannot be used.
  static std::unique_ptr<NcursesTerminal> Start(std::string& reason);
  ~NcursesTerminal() override;

  void Show(const Grid& grid) override;
  Key ReadKey(const Grid& grid) override;

 private:
  NcursesTerminal() = default;
  void Paint(const Grid& grid);
  short Pair(std::uint8_t fg, std::uint8_t bg);

  struct screen* screen_ = nullptr;
  // Whether the terminal's character set is UTF-8. Otherwise it gets line
  // pieces and ASCII look-alikes, never a byte it would show as something else.
  bool unicode_ = true;
  bool too_small_ = false;
  std::map<std::pair<std::uint8_t, std::uint8_t>, short> pairs_;
};

}  // namespace faithedit
