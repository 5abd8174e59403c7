#pragma once
// Finding the save files in SAVEGAME under the current directory and letting
// the user pick one.
#include <optional>
#include <string>

#include "core/session.h"

namespace faithedit {

// True when at least one file was found (SaveFolderPath, SaveFileList and
// SaveFileCount are new); false after its message and a key.
bool ListSaveFiles(Session& s);
void SortFileNames(Session& s);
// The chosen name with StatusFlag 0, or none with StatusFlag 1 after Esc.
std::optional<std::string> ChooseSaveFile(Session& s);

}  // namespace faithedit
