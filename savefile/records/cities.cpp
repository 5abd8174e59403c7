#include "savefile/records/cities.h"

namespace faithedit {
namespace {

using namespace city_layout;

// Only the first follower field, Unassigned, is 16 bits.
constexpr std::size_t kWideFollower = 0;

}  // namespace

bool HasAllCityRecords(const RecordIndex& index, Offset file_length) {
  // A city record lies inside the file whole: its last byte, the end mark,
  // was read. A building's level and training bytes lie after its tag and
  // may not, in a file that ends right after its last record.
  const auto inside = [&](const MaybeOffset& at, Offset extra_bytes) { return at && *at + extra_bytes < file_length; };
  for (const MaybeOffset& city : index.city_record)
    if (!city) return false;
  for (const auto& levels : index.building_level)
    for (const MaybeOffset& level : levels)
      if (!inside(level, 0)) return false;
  for (const auto& trainings : index.building_training)
    for (const MaybeOffset& training : trainings)
      if (!inside(training, 1)) return false;
  return true;
}

Cities ReadCities(SaveFile& file, const RecordIndex& index) {
  Cities cities;
  for (std::size_t faith = 0; faith < cities.size(); ++faith) {
    CityRecord& c = cities[faith];
    const Offset a = *index.city_record[faith];
    for (int i = 0; i < kNameLength; ++i) {
      const std::uint8_t b = file.ReadByte(a + kNameAt + i);
      if (b == 0) break;
      c.name += static_cast<char>(b);
    }
    c.level[kCityLevel] = file.ReadByte(a + kLevelAt);
    for (std::size_t s = 0; s < kTrainedBuildings; ++s) {
      c.training[s] = file.ReadI16(*index.building_training[faith][s]);
      c.level[s] = file.ReadByte(*index.building_level[faith][s]);
    }
    for (std::size_t k = 0; k < kFollowersAt.size(); ++k) {
      const Offset at = a + kFollowersAt[k];
      c.followers[k] = k == kWideFollower ? file.ReadI16(at) : file.ReadByte(at);
    }
  }
  return cities;
}

void WriteCities(SaveFile& file, const RecordIndex& index, const Cities& cities) {
  Change change;
  for (std::size_t faith = 0; faith < cities.size(); ++faith) {
    const CityRecord& c = cities[faith];
    for (std::size_t s = 0; s < kTrainedBuildings; ++s) {
      change.I16(*index.building_training[faith][s], c.training[s]);
      change.LowByte(*index.building_level[faith][s], c.level[s]);
    }
    // The fourth building repeats the Thieves Gulid level.
    change.LowByte(*index.building_level[faith][kFourthBuilding], c.level[kThievesGulid]);
  }
  for (std::size_t faith = 0; faith < cities.size(); ++faith) {
    const CityRecord& c = cities[faith];
    const Offset a = *index.city_record[faith];
    change.LowByte(a + kLevelAt, c.level[kCityLevel]);
    for (std::size_t k = 0; k < kFollowersAt.size(); ++k) {
      const Offset at = a + kFollowersAt[k];
      if (k == kWideFollower) {
        change.I16(at, c.followers[k]);
      } else {
        change.LowByte(at, c.followers[k]);
      }
    }
  }
  file.Apply(change);
}

}  // namespace faithedit
