#pragma once
#include <string>

#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

// What failed, on which file, with the system's reason: the line that tells
// a failure.
std::string FailureLine(const FileError& error);

// Tells the failure alone, over two lines where it needs them; then waits
// for a key.
void TellFailure(Screen& screen, const FileError& error);

// Tells the user that a call on the save file or on a file of its safety net
// failed, with the system's reason and, for a failed change, what it left of
// the save; then waits for a key.
void ReportFileError(Screen& screen, const FileError& error);

}  // namespace faithedit
