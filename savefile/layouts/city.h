#pragma once
// The city record of one faith, from A, its first byte, to its last byte,
// the end mark at A + 764.
#include <array>
#include <cstdint>

#include "savefile/offset.h"

namespace faithedit::city_layout {

// A save holds one city record per faith; the scan takes no more.
inline constexpr int kRecordCount = 8;

inline constexpr std::uint8_t kMark = 0xFC;  // at A
inline constexpr Offset kNameAt = 4;
// The name's bytes, ended by a zero byte when shorter.
inline constexpr int kNameLength = 20;
// The faith number, 0 to 7.
inline constexpr Offset kFaithAt = 48;
inline constexpr Offset kLevelAt = 144;
// Unassigned (16 bits, low byte first), Market, Temple, Tavern, Magistrate.
inline constexpr std::array<Offset, 5> kFollowersAt = {156, 224, 292, 360, 428};
inline constexpr Offset kEndMarkAt = 764;
inline constexpr std::uint8_t kEndMark = 4;

// The record's length, up to and including its end mark.
inline constexpr Offset kLength = kEndMarkAt + 1;

}  // namespace faithedit::city_layout
