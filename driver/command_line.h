#pragma once
// The command line, read before the terminal is touched, after the GNU
// conventions: options anywhere before "--", long ones by any unambiguous
// start, and status 2 for a command line that is wrong. A first operand
// before "--" that names a command (show, diff, backups) runs it instead of
// the editor.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "driver/program.h"

namespace faithedit {

inline constexpr int kStatusFailure = 1;
inline constexpr int kStatusWrongCommandLine = 2;

// A command that reads saves and prints what it found, without the screen.
struct Command {
  enum class Kind { Show, Diff, Backups };
  Kind kind = Kind::Show;
  std::vector<std::string> files;  // SAVE_FILE, or OLD_FILE and NEW_FILE
  bool json = false;
  bool bytes = false;                   // diff: the other bytes listed
  std::vector<std::string> characters;  // show: the names given to --character
  bool every_character = false;         // show: --characters
  friend bool operator==(const Command&, const Command&) = default;
};

// A command line that asks for no editing: what to print where, and the
// status to leave with.
struct CommandLineExit {
  enum class Stream { Out, Err };
  int status = 0;
  Stream stream = Stream::Out;
  std::string text;
  friend bool operator==(const CommandLineExit&, const CommandLineExit&) = default;
};

using CommandLine = std::variant<StartPlace, Command, CommandLineExit>;

// args are the arguments after the program's name. A path is only ever
// looked up as the name it is; version is what --version tells.
CommandLine ReadCommandLine(const std::vector<std::string>& args, std::string_view version);

}  // namespace faithedit
