#pragma once
// Putting a backup copy's bytes back into its save file.
#include "savefile/save_file.h"

namespace faithedit {

// Makes the open save's bytes and length those of the open copy, in place
// (the file keeps its inode, owner and permissions), as one confirmed change
// through Apply, so that it is backed up and journaled like any other.
void RestoreFromCopy(SaveFile& save, SaveFile& copy);

}  // namespace faithedit
