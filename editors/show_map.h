#pragma once
// "Show Map": after the question, marks every cell of the map area seen.
#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

void ShowMap(Screen& screen, SaveFile& file, const RecordIndex& index);

}  // namespace faithedit
