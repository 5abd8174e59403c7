/*
 * Counts or sets the seen mark of the map cells. Both functions place the cells from the format
 * variant, not from the tag offset the index holds, so they cover the same bytes.
 */
#include "savefile/records/map.h"

#include "savefile/layouts/map.h"

namespace faithedit {

int CountSeenCells(SaveFile& file, const RecordIndex& index) {
  using namespace map_layout;
  const Offset spr_tag = SprTagOf(index.format_variant);
  int seen = 0;
  for (Offset k = 0; k < kCellCount; ++k) seen += file.ReadByte(CellAt(spr_tag, k)) == kSeen;
  return seen;
}

void RevealMap(SaveFile& file, const RecordIndex& index) {
  using namespace map_layout;
  const Offset spr_tag = SprTagOf(index.format_variant);
  Change change;
  for (Offset k = 0; k < kCellCount; ++k) change.Byte(CellAt(spr_tag, k), kSeen);
  file.Apply(change);
}

}  // namespace faithedit
