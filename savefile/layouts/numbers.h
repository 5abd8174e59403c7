#pragma once
// A record that holds nothing but 16-bit numbers, low byte first, at fixed
// distances from N, the first byte of the name that the player's record
// hangs on after "LS_PLR". Its layout header gives its row, which
// savefile/records/number_records.cpp lists: the comparison compares it, the
// difference texts name it and the generator writes it from that row alone.
#include <span>
#include <string_view>

#include "savefile/offset.h"

namespace faithedit {

struct NumberRecord {
  // The record as diff names it, for scripts: "resources".
  std::string_view key;
  // Each number's low byte, from N.
  std::span<const Offset> numbers;
  // Each number's name, as its editor shows it: "Ale".
  std::span<const std::string_view> labels;
};

}  // namespace faithedit
