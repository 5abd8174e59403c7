#pragma once
// The commands show, diff and backups: they read saves, print what they
// found as text for a person or as one JSON object, and write nothing.
#include <functional>
#include <string>
#include <string_view>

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

// Where a command prints its standard output, piece by piece as it is made,
// so that a long list is never held whole.
using CommandOutput = std::function<void(std::string_view)>;

inline constexpr int kStatusDiffer = 1;
// diff's trouble is 2, as diff(1)'s; that of the others is a failure.
constexpr int TroubleStatus(Command::Kind kind) { return kind == Command::Kind::Diff ? 2 : kStatusFailure; }

// What the command prints on standard output goes to out as it is made, or
// into the result's out without one.
CommandResult RunCommand(const Command& command, const Tables& tables, const CommandOutput& out = {});

}  // namespace faithedit
