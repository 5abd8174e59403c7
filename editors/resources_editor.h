#pragma once
// The resources editor: finds the player's counters after the "LS_PLR" tag and
// lets the user change Ale, Fame, Gold and Crystals.
#include <string_view>

#include "editors/written.h"
#include "savefile/record_index.h"
#include "savefile/records/counters.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/screen.h"

namespace faithedit {

static_assert(kCounterNames.size() == kCounterCount, "the tables name every counter");

// Saved after a confirmed change.
Written EditResources(Screen& screen, SaveFile& file, const RecordIndex& index, std::string_view save_path);

}  // namespace faithedit
