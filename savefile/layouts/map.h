#pragma once
// The map area, which ends right before the "LS_SPR" tag: one cell of four
// bytes for each of the 16,384 places. The tag stands at one of three places,
// one for each format variant of the file.
#include <cstdint>

#include "savefile/offset.h"

namespace faithedit {

inline constexpr Offset kSprOffsetVariant2 = 0x30024;
inline constexpr Offset kSprOffsetVariant3 = 0x300DC;
inline constexpr Offset kSprOffsetVariant4 = 0x300D4;

namespace map_layout {

inline constexpr Offset kCellCount = 16384;
inline constexpr Offset kCellLength = 4;
inline constexpr Offset kAreaLength = kCellCount * kCellLength;
// The first byte of a cell that the player has seen.
inline constexpr std::uint8_t kSeen = 255;

// "LS_SPR" of format variant 2, 3 or 4; any other counts as 4.
constexpr Offset SprTagOf(int format_variant) {
  return format_variant == 2 ? kSprOffsetVariant2 : format_variant == 3 ? kSprOffsetVariant3 : kSprOffsetVariant4;
}
// The first byte of cell k, 0 to 16383, in front of the tag at spr_tag.
constexpr Offset CellAt(Offset spr_tag, Offset k) { return spr_tag - kAreaLength + kCellLength * k; }

}  // namespace map_layout
}  // namespace faithedit
