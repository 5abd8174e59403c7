#pragma once
// The unit record of a character: fields at fixed distances before N, the
// first byte of the character's name, which a zero byte ends.
#include "savefile/offset.h"

namespace faithedit::unit_layout {

// Tells faith and class together, one code of the class tables.
inline constexpr Offset kClassCodeAt = -52;
inline constexpr Offset kHitPointsAt = -48;
// 16 bits, low byte first.
inline constexpr Offset kExperienceAt = -35;

// The record's first byte, its class code.
inline constexpr Offset kFirstByteAt = kClassCodeAt;

// The most bytes a name holds before its zero byte: as many as the name
// prompt takes.
inline constexpr Offset kLongestName = 20;

}  // namespace faithedit::unit_layout
