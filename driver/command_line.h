#pragma once
// The command line, read before the terminal is touched, after the GNU
// conventions: options anywhere before "--", long ones by any unambiguous
// start, and status 2 for a command line that is wrong.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "driver/program.h"

namespace faithedit {

inline constexpr int kStatusFailure = 1;
inline constexpr int kStatusWrongCommandLine = 2;

// A command line that asks for no editing: what to print where, and the
// status to leave with.
struct CommandLineExit {
  enum class Stream { Out, Err };
  int status = 0;
  Stream stream = Stream::Out;
  std::string text;
  friend bool operator==(const CommandLineExit&, const CommandLineExit&) = default;
};

using CommandLine = std::variant<StartPlace, CommandLineExit>;

// args are the arguments after the program's name. A path is only ever
// looked up as the name it is; version is what --version tells.
CommandLine ReadCommandLine(const std::vector<std::string>& args, std::string_view version);

}  // namespace faithedit
