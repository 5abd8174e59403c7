#pragma once
// The unit record of a character, at fixed distances before the first byte
// of its name.
#include <bitset>
#include <cstdint>

#include "savefile/layouts/unit.h"
#include "savefile/save_file.h"

namespace faithedit {

// The class codes a unit record may hold. The tables know them; a record
// holds a unit when its class code is one of them.
using UnitCodes = std::bitset<256>;

struct UnitRecord {
  std::uint8_t class_code = 0;
  std::int16_t experience = 0;
  std::uint8_t hit_points = 0;
  friend bool operator==(const UnitRecord&, const UnitRecord&) = default;
};

UnitRecord ReadUnit(SaveFile& file, Offset name);
// ReadUnit over any reader with ReadByte(at), as the scans take them.
template <class Reader>
UnitRecord ReadUnitWith(Reader& file, Offset name) {
  using namespace unit_layout;
  const auto experience = static_cast<std::uint16_t>(file.ReadByte(name + kExperienceAt) |
                                                     file.ReadByte(name + kExperienceAt + 1) << 8);
  return {file.ReadByte(name + kClassCodeAt), static_cast<std::int16_t>(experience),
          file.ReadByte(name + kHitPointsAt)};
}
// The confirmed change of the record: experience (its 16-bit form), class
// code and hit points.
void WriteUnit(SaveFile& file, Offset name, const UnitRecord& unit);

}  // namespace faithedit
