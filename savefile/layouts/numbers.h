#pragma once
// A record that holds nothing but 16-bit numbers, low byte first, at fixed
// distances from a byte found without asking the user. Its layout header
// gives its row (a NumberRecord), which savefile/records/number_records.cpp
// lists: the comparison compares it, the difference texts name it and the
// generator writes it from that row alone.
#include <span>
#include <string_view>

#include "savefile/offset.h"

namespace faithedit {

// The byte a record's distances count from.
enum class NumberAnchor {
  PlayerName,  // the name the player's record hangs on after "LS_PLR"
  RegTag,      // the first byte of "LS_REG"
};

struct NumberRecord {
  // The record as diff names it, for scripts: "resources".
  std::string_view key;
  NumberAnchor anchor;
  // Each number's low byte, from the anchor.
  std::span<const Offset> numbers;
  // Each number's name, as its editor shows it: "Ale".
  std::span<const std::string_view> labels;
};

}  // namespace faithedit
