#pragma once
// The four resource counters, Ale, Fame, Gold and Crystals, which lie at
// fixed distances before the name of one of the player's characters in the
// "LS_PLR" section, and the scan for the names they may hang on.
#include <array>
#include <cstdint>
#include <string>

#include "savefile/layouts/counters.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"

namespace faithedit {

inline constexpr int kCounterCount = static_cast<int>(counters_layout::kCounterAt.size());
using counters_layout::kCounterNames;
// Ale, Fame, Gold, Crystals.
using Counters = std::array<std::int16_t, counters_layout::kCounterAt.size()>;

// The first byte of the names after the "LS_PLR" tag at plr_tag.
constexpr Offset FirstNameScanOffset(Offset plr_tag) { return plr_tag + counters_layout::kFirstNameAfterTag; }

// What a name scan stopped with. start stays where the last run began (or
// where the scan began) even after a run too short to be a name is dropped.
struct NameRun {
  std::string text;
  Offset start = 0;
  bool ended_by_byte = false;  // a non-name byte closed a run of 2 or more

  Offset End() const { return start + static_cast<Offset>(text.size()); }
};

// Scans from start up to and including last, the first byte of "LS_REG".
// Stops at the first run of two or more name characters that a non-name byte
// ends; at the tag it stops with whatever run it holds, complete or not.
NameRun ScanName(SaveFile& file, Offset start, Offset last);
// Whether the bytes around the name at name are those of the player's record.
bool HasCounterRecord(SaveFile& file, Offset name);
// The name the counters hang on when the bytes around it say so: the first
// or the second name after the "LS_PLR" tag. A third name, or a second one
// without the record, is only ever taken on the user's word.
MaybeOffset FindCheckedCounterName(SaveFile& file, const RecordIndex& index);

Counters ReadCounters(SaveFile& file, Offset name);
// The confirmed change of the four counters.
void WriteCounters(SaveFile& file, Offset name, const Counters& counters);

}  // namespace faithedit
