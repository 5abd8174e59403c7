#pragma once
// The Windows console: paints the grid as console cells and turns console key
// events into the program's key form. The only code that talks to the console.
#include <memory>
#include <string>

#include "ui/terminal.h"

namespace faithedit {

// Installs the handler of Ctrl-C, Ctrl-Break and the closing of the console.
// It only notes the event; the next key wait ends the program in order, so a
// series of writes always runs to its end.
void InstallQuitSignals();
// What asked the program to end, as the C library numbers it: SIGINT (2) for
// Ctrl-C, SIGBREAK (21) for Ctrl-Break, and SIGHUP's 1, which the C library
// lacks, for a console that was closed or went away. 0 when nothing did.
int QuitSignal();

class ConsoleTerminal : public Terminal {
 public:
  // Starts the console; null with a reason when it cannot be used.
  static std::unique_ptr<ConsoleTerminal> Start(std::string& reason);
  ~ConsoleTerminal() override;

  void Show(const Grid& grid) override;
  Key ReadKey(const Grid& grid) override;

 private:
  // The handles and the console as it was found, in the Windows types that
  // stay out of this header.
  struct Console;

  explicit ConsoleTerminal(std::unique_ptr<Console> console);
  void Paint(const Grid& grid);

  std::unique_ptr<Console> console_;
  bool too_small_ = false;
  // A key the console reported as held down for several repeats.
  Key repeated_ = Key::Extended(scan::Unmapped);
  int repeats_left_ = 0;
};

}  // namespace faithedit
