#pragma once
// The unit record of a character, at fixed distances before the first byte
// of its name.
#include <bitset>
#include <cstdint>

#include "savefile/save_file.h"

namespace faithedit {

// The class codes a unit record may hold. The tables know them; a record
// holds a unit when its class code is one of them.
using UnitCodes = std::bitset<256>;

struct UnitRecord {
  std::uint8_t class_code = 0;
  std::int16_t experience = 0;
  std::uint8_t hit_points = 0;
};

UnitRecord ReadUnit(SaveFile& file, Offset name);
// The confirmed change of the record: experience (its 16-bit form), class
// code and hit points.
void WriteUnit(SaveFile& file, Offset name, const UnitRecord& unit);

}  // namespace faithedit
