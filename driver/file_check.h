#pragma once
// The structure check of a newly opened file as the user watches it: the tags
// as they are found, the progress of the long searches, and why a file is
// refused.
#include <optional>

#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

// The file's index; none after the reason was shown and a key pressed. A
// failed read is thrown as FileError.
std::optional<RecordIndex> CheckFileStructure(Screen& screen, SaveFile& file);

}  // namespace faithedit
