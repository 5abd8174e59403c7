#pragma once
// The places that hold a character's artifacts, at P, within the bytes
// after N, the first byte of its name. P holds the artifact's code.
#include <cstdint>

#include "savefile/offset.h"

namespace faithedit::artifact_layout {

// An artifact's code is this plus its number, 1 to 95.
inline constexpr int kCodeBase = 160;
// The places lie from N to N + 1999.
inline constexpr Offset kSearchLength = 2000;
// A code whose byte this far on holds the mark is a place alone, whatever
// was found before it.
inline constexpr Offset kDecisiveMarkAt = 18;
inline constexpr std::uint8_t kDecisiveMark = 0x80;
// Otherwise a place is its code, zeros up to the value byte, which is neither
// 0 nor 255, and zeros after it up to the last zero.
inline constexpr Offset kValueAt = 8;
inline constexpr Offset kLastZeroAt = 14;

}  // namespace faithedit::artifact_layout
