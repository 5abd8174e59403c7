#include "savefile/records/cities.h"

namespace faithedit {
namespace {

constexpr Offset kNameAt = 4;
constexpr int kNameLength = 20;
constexpr Offset kLevelAt = 144;
// The five follower fields start 68 bytes apart; only Unassigned is 16 bits.
constexpr Offset kFollowersAt = 156;
constexpr Offset kFollowerSpacing = 68;

Offset FollowerOffset(Offset city, int k) { return city + kFollowersAt + kFollowerSpacing * (k - 1); }

Offset CityOffset(const RecordIndex& index, int q) { return *index.city_record[static_cast<std::size_t>(q - 1)]; }
Offset LevelOffset(const RecordIndex& index, int q, int s) {
  return *index.building_level[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)];
}
Offset TrainingOffset(const RecordIndex& index, int q, int s) {
  return *index.building_training[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)];
}

}  // namespace

bool HasAllCityRecords(const RecordIndex& index, Offset file_length) {
  // A city record lies inside the file whole: its last byte, the 4 at
  // A + 764, was read. A building's level and training bytes lie after its
  // tag and may not, in a file that ends right after its last record.
  const auto inside = [&](const MaybeOffset& at, Offset extra_bytes) { return at && *at + extra_bytes < file_length; };
  for (const MaybeOffset& city : index.city_record)
    if (!city) return false;
  for (std::size_t q = 1; q <= 8; ++q) {
    for (std::size_t s = 1; s <= 4; ++s)
      if (!inside(index.building_level[q][s], 0)) return false;
    for (std::size_t s = 1; s <= 3; ++s)
      if (!inside(index.building_training[q][s], 1)) return false;
  }
  return true;
}

Cities ReadCities(SaveFile& file, const RecordIndex& index) {
  Cities cities;
  for (int q = 1; q <= 8; ++q) {
    CityRecord& c = cities[static_cast<std::size_t>(q)];
    const Offset a = CityOffset(index, q);
    for (int i = 0; i < kNameLength; ++i) {
      const std::uint8_t b = file.ReadByte(a + kNameAt + i);
      if (b == 0) break;
      c.name += static_cast<char>(b);
    }
    c.level[4] = file.ReadByte(a + kLevelAt);
    for (int s = 1; s <= 3; ++s) {
      c.training[static_cast<std::size_t>(s)] = file.ReadI16(TrainingOffset(index, q, s));
      c.level[static_cast<std::size_t>(s)] = file.ReadByte(LevelOffset(index, q, s));
    }
    c.followers[1] = file.ReadI16(FollowerOffset(a, 1));
    for (int k = 2; k <= 5; ++k) c.followers[static_cast<std::size_t>(k)] = file.ReadByte(FollowerOffset(a, k));
  }
  return cities;
}

void WriteCities(SaveFile& file, const RecordIndex& index, const Cities& cities) {
  Change change;
  for (int q = 1; q <= 8; ++q) {
    const CityRecord& c = cities[static_cast<std::size_t>(q)];
    for (int s = 1; s <= 3; ++s) {
      change.I16(TrainingOffset(index, q, s), c.training[static_cast<std::size_t>(s)]);
      change.LowByte(LevelOffset(index, q, s), c.level[static_cast<std::size_t>(s)]);
    }
    // The group's third record repeats the Thieves Gulid level.
    change.LowByte(LevelOffset(index, q, 4), c.level[2]);
  }
  for (int q = 1; q <= 8; ++q) {
    const CityRecord& c = cities[static_cast<std::size_t>(q)];
    const Offset a = CityOffset(index, q);
    change.LowByte(a + kLevelAt, c.level[4]);
    change.I16(FollowerOffset(a, 1), c.followers[1]);
    for (int k = 2; k <= 5; ++k) change.LowByte(FollowerOffset(a, k), c.followers[static_cast<std::size_t>(k)]);
  }
  file.Apply(change);
}

}  // namespace faithedit
