#pragma once
// The map area in front of the "LS_SPR" tag: one cell of four bytes for each
// of the 16,384 places, whose first byte 255 marks it seen.
#include "savefile/record_index.h"
#include "savefile/save_file.h"

namespace faithedit {

// How many cells are marked seen.
int CountSeenCells(SaveFile& file, const RecordIndex& index);
// The confirmed change that marks every cell seen.
void RevealMap(SaveFile& file, const RecordIndex& index);

}  // namespace faithedit
