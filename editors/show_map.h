#pragma once
// "Show Map": after the question, marks every cell of the map area seen.
#include "editors/written.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

// SavedAndTold once the map is written and the user told.
Written ShowMap(Screen& screen, SaveFile& file, const RecordIndex& index);

}  // namespace faithedit
