#pragma once
// The commands show, diff and backups: they read saves, print what they
// found as text for a person or as one JSON object, and write nothing.
#include <string>

#include "driver/command_line.h"
#include "tables/tables.h"

namespace faithedit {

// What a command prints on standard output and on standard error, and the
// status it leaves with. The error is one line.
struct CommandResult {
  int status = 0;
  std::string out;
  std::string err;
};

inline constexpr int kStatusDiffer = 1;
// diff's trouble is 2, as diff(1)'s; that of the others is a failure.
constexpr int TroubleStatus(Command::Kind kind) { return kind == Command::Kind::Diff ? 2 : kStatusFailure; }

CommandResult RunCommand(const Command& command, const Tables& tables);

}  // namespace faithedit
