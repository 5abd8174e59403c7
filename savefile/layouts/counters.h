#pragma once
// The player's record that holds the four resource counters, around N, the
// first byte of the name of one of the player's characters after the
// "LS_PLR" tag.
#include <array>
#include <cstdint>
#include <string_view>

#include "savefile/layouts/numbers.h"
#include "savefile/offset.h"

namespace faithedit::counters_layout {

// The names searched for start this far after the first byte of "LS_PLR".
inline constexpr Offset kFirstNameAfterTag = 7;

// Ale, Fame, Gold and Crystals, each 16 bits, low byte first.
inline constexpr std::array<Offset, 4> kCounterAt = {-103, -91, -79, -67};
inline constexpr std::array<std::string_view, 4> kCounterNames = {"Ale", "Fame", "Gold", "Crystals"};

inline constexpr NumberRecord kRecord{"resources", kCounterAt, kCounterNames};

// The four bytes that tell the record from any other name's bytes.
struct SignatureByte {
  Offset at;
  std::uint8_t value;
};
inline constexpr std::array<SignatureByte, 4> kSignature = {{{-280, 0}, {-276, 0}, {35, 1}, {39, 1}}};

// The lowest and the highest byte of the record.
inline constexpr Offset kFirstByteAt = kSignature.front().at;
inline constexpr Offset kLastByteAt = kSignature.back().at;

}  // namespace faithedit::counters_layout
