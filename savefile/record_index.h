#pragma once
// Where the open file's section tags and the city and building records of the
// eight faiths lie, as the structure check found them.
#include <array>
#include <cstdint>

#include "savefile/offset.h"

namespace faithedit {

inline constexpr Offset kSprOffsetVariant2 = 0x30024;
inline constexpr Offset kSprOffsetVariant3 = 0x300DC;
inline constexpr Offset kSprOffsetVariant4 = 0x300D4;

struct RecordIndex {
  int format_variant = 0;  // 2, 3 or 4
  MaybeOffset spr_tag;
  MaybeOffset use_tag;
  MaybeOffset plr_tag;
  MaybeOffset reg_tag;
  // [faith number 0..7]
  std::array<MaybeOffset, 8> city_record{};
  // [faith index 1..8][s]: s = 1 Barracks, 2 Thieves Gulid, 3 Mage Tower,
  // 4 the fourth building (record 3 of the group). Entry 0 unused.
  std::array<std::array<MaybeOffset, 5>, 9> building_level{};
  // [faith index 1..8][s]: s = 1 Barracks, 2 Thieves Gulid, 3 Mage Tower.
  std::array<std::array<MaybeOffset, 4>, 9> building_training{};
};

}  // namespace faithedit
