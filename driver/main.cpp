#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "driver/app.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "savefile/platform.h"
#include "ui/terminal.h"

namespace {

// The help, the version or the complaint about the command line. A help that
// could not be written is a failure, as a full disk under a redirection.
int Leave(const faithedit::CommandLineExit& exit) {
  std::FILE* stream = exit.stream == faithedit::CommandLineExit::Stream::Out ? stdout : stderr;
  if (std::fputs(exit.text.c_str(), stream) < 0 || std::fflush(stream) != 0) {
    std::perror("faithedit: write error");
    return faithedit::kStatusFailure;
  }
  return exit.status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace faithedit;
  std::setlocale(LC_ALL, "");
  const CommandLine command_line = ReadCommandLine(ProgramArguments(argc, argv), FAITHEDIT_VERSION);
  if (const auto* exit = std::get_if<CommandLineExit>(&command_line)) return Leave(*exit);
  InstallQuitSignals();
  Expected<std::unique_ptr<Terminal>> started = StartTerminal();
  if (!started) {
    std::fprintf(stderr, "%s\n", started.error().c_str());
    return kStatusFailure;
  }
  std::unique_ptr<Terminal> terminal = std::move(*started);
  int status = 0;
  std::string failure;
  {
    App app(*terminal);
    try {
      RunProgram(app, std::get<StartPlace>(command_line));
    } catch (const QuitRequested&) {
      status = 128 + QuitSignal();
    } catch (const std::exception& e) {
      failure = e.what();
      status = kStatusFailure;
    }
    app.file.Close();
  }
  terminal.reset();
  if (!failure.empty()) std::fprintf(stderr, "faithedit: %s\n", failure.c_str());
  return status;
}
