#pragma once
// Where the open file's section tags and the city and building records of the
// eight faiths lie, as the structure check found them. A faith is its number
// as the records store it, 0 to 7.
#include <array>
#include <cstddef>

#include "savefile/layouts/building.h"
#include "savefile/layouts/city.h"
#include "savefile/layouts/map.h"
#include "savefile/offset.h"

namespace faithedit {

// The buildings of a faith as the index and the city editor list them.
inline constexpr std::size_t kBarracks = 0;
inline constexpr std::size_t kThievesGulid = 1;
inline constexpr std::size_t kMageTower = 2;
// The fourth building, which repeats the Thieves Gulid level; it has no
// training value of its own in the index.
inline constexpr std::size_t kFourthBuilding = 3;
inline constexpr std::size_t kTrainedBuildings = 3;

struct RecordIndex {
  int format_variant = 0;  // 2, 3 or 4
  MaybeOffset spr_tag;
  MaybeOffset use_tag;
  MaybeOffset plr_tag;
  MaybeOffset reg_tag;
  // [faith]
  std::array<MaybeOffset, city_layout::kRecordCount> city_record{};
  // [faith][building]: each level byte.
  std::array<std::array<MaybeOffset, kFourthBuilding + 1>, building_layout::kGroupCount> building_level{};
  // [faith][building]: the low byte of each training value, kFourthBuilding
  // left out.
  std::array<std::array<MaybeOffset, kTrainedBuildings>, building_layout::kGroupCount> building_training{};
  friend bool operator==(const RecordIndex&, const RecordIndex&) = default;
};

}  // namespace faithedit
