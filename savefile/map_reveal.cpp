#include "savefile/map_reveal.h"

namespace faithedit {
namespace {

constexpr Offset kMapBase = 0x20020;
constexpr Offset kCellCount = 16384;
constexpr Offset kCellSize = 4;

// Where the map area starts in each layout, after kMapBase.
Offset LayoutShift(int format_variant) { return format_variant == 2 ? 0 : format_variant == 3 ? 184 : 176; }

}  // namespace

void RevealMap(SaveFile& file, const RecordIndex& index) {
  const Offset base = kMapBase + LayoutShift(index.format_variant);
  Change change;
  for (Offset i = 1; i <= kCellCount; ++i) change.Byte(base + kCellSize * i, 255);
  file.Apply(change);
}

}  // namespace faithedit
