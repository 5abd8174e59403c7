#pragma once
#include <string>
#include <utility>

#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

// What failed, on which file, with the system's reason: the line that tells
// a failure.
std::string FailureLine(const FileError& error);

// A line wider than the screen, broken at a space into two.
std::pair<std::string, std::string> Wrapped(const std::string& line);

// A message over two lines where it needs them; then waits for a key.
void TellWrapped(Screen& screen, const std::string& message);

// Tells the failure alone, over two lines where it needs them; then waits
// for a key.
void TellFailure(Screen& screen, const FileError& error);

// Tells the user that a call on the save file or on a file of its safety net
// failed, with the system's reason and, for a failed change, what it left of
// the save; then waits for a key.
void ReportFileError(Screen& screen, const FileError& error);

// Tells the user that another program changed the save: before a change
// wrote anything, or while it wrote, with the copy made before it.
void TellChangedElsewhere(Screen& screen, const FileChangedElsewhere& changed);

}  // namespace faithedit
