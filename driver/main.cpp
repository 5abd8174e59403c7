#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "driver/app.h"
#include "driver/program.h"
#include "ui/ncurses/ncurses_terminal.h"

int main() {
  using namespace faithedit;
  std::setlocale(LC_ALL, "");
  InstallQuitSignals();
  std::string reason;
  auto terminal = NcursesTerminal::Start(reason);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
  }
  int status = 0;
  std::string failure;
  {
    App app(*terminal);
    try {
      RunProgram(app);
    } catch (const QuitRequested&) {
      status = 128 + QuitSignal();
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    }
    app.file.Close();
  }
  terminal.reset();
  if (!failure.empty()) std::fprintf(stderr, "faithedit: %s\n", failure.c_str());
  return status;
}
