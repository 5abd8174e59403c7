#pragma once
// Putting a backup copy's bytes back into its save file.
#include "savefile/safety_net.h"
#include "savefile/save_file.h"

namespace faithedit {

// Makes the open save's bytes and length those of the open copy, in place
// (the file keeps its inode, owner and permissions), as one confirmed change
// through the save's net, so that it is backed up and journaled like any
// other, and the copy is kept whatever the pruning. Only the bytes that
// differ are held, with the few equal ones between those close together, and
// what they replace: however many differ, the change holds few runs.
void RestoreFromCopy(SaveFile& save, SafetyNet& net, SaveFile& copy);

}  // namespace faithedit
