#pragma once
#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

// Tells the user that a read, write or fsync of the save file failed, with
// the system's reason and, for a write or fsync, what the failed change left
// of the file; then waits for a key.
void ReportFileError(Screen& screen, const FileError& error);

}  // namespace faithedit
