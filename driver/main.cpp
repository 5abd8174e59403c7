#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "driver/app.h"
#include "driver/command_line.h"
#include "driver/commands.h"
#include "driver/program.h"
#include "savefile/platform.h"
#include "ui/terminal.h"

namespace {

// Whether everything written to stream so far reached it; false after the
// failure was told. A text that could not be written is a failure, as a
// full disk under a redirection.
bool Flushed(std::FILE* stream) {
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
    std::perror("faithedit: write error");
    return false;
  }
  return true;
}

bool Put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return Flushed(stream);
}

// The help, the version or the complaint about the command line.
int Leave(const faithedit::CommandLineExit& exit) {
  if (!Put(exit.stream == faithedit::CommandLineExit::Stream::Out ? stdout : stderr, exit.text))
    return faithedit::kStatusFailure;
  return exit.status;
}

// What a command printed as it went, and then its error; a failed write is
// trouble.
int Leave(const faithedit::Command& command, const faithedit::CommandResult& result) {
  if (!Flushed(stdout) || !Put(stderr, result.err)) return faithedit::TroubleStatus(command.kind);
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace faithedit;
  std::setlocale(LC_ALL, "");
  const CommandLine command_line = ReadCommandLine(ProgramArguments(argc, argv), FAITHEDIT_VERSION);
  if (const auto* exit = std::get_if<CommandLineExit>(&command_line)) return Leave(*exit);
  if (const auto* command = std::get_if<Command>(&command_line))
    return Leave(*command, RunCommand(*command, BuildTables(), [](std::string_view text) {
                   std::fwrite(text.data(), 1, text.size(), stdout);
                 }));
  InstallQuitSignals();
  std::unique_ptr<Terminal> terminal;
  try {
    terminal = StartTerminal();
  } catch (const TerminalUnusable& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kStatusFailure;
  }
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
