#pragma once
// Every record of numbers, one row a kind (see savefile/layouts/numbers.h),
// and the reading of any of them.
#include <cstdint>
#include <span>
#include <vector>

#include "savefile/layouts/numbers.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"

namespace faithedit {

// The kinds, in the order the comparison tells their differences.
std::span<const NumberRecord> NumberRecords();

// N, the name the record hangs on, when the bytes around it say it is the
// player's (FindCheckedCounterName) and the record's bytes lie inside the
// file; none otherwise.
MaybeOffset FindNumberRecord(SaveFile& file, const RecordIndex& index, const NumberRecord& record);

// The record's numbers, in its order, from N at name.
std::vector<std::int16_t> ReadNumbers(SaveFile& file, const NumberRecord& record, Offset name);

}  // namespace faithedit
