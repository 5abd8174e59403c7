#pragma once
#include "core/session.h"

namespace faithedit {

// Tells the user that a read, write or fsync of the save file failed, with
// the system's reason, and waits for a key.
void ReportFileError(Session& s, const FileError& error);

}  // namespace faithedit
