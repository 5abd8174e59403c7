#include <limits>

#include "editors/city_editor.h"

namespace faithedit {
namespace {

constexpr Offset kCityNameAt = 4;
constexpr int kCityNameLength = 20;
constexpr Offset kCityLevelAt = 144;
// The five follower fields start 68 bytes apart; only Unassigned is 16 bits.
constexpr Offset kFollowersAt = 156;
constexpr Offset kFollowerSpacing = 68;
constexpr std::int16_t kUncappedLevels = 13;  // 4 * 2^13 no longer fits in 16 bits

Offset FollowerOffset(Offset city, int k) { return city + kFollowersAt + kFollowerSpacing * (k - 1); }

std::int16_t ReadSigned16(Session& s, Offset low) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(s.File.ReadByte(low) | (s.File.ReadByte(low + 1) << 8)));
}

// Writes the 16-bit two's-complement form, so a value read as negative goes
// back as the same two bytes.
void WriteSigned16(Session& s, Offset low, std::int32_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  s.File.WriteByte(low, static_cast<std::uint8_t>(bits & 0xFF));
  s.File.WriteByte(low + 1, static_cast<std::uint8_t>(bits >> 8));
}

void WriteByteValue(Session& s, Offset at, std::int16_t value) {
  s.File.WriteByte(at, static_cast<std::uint8_t>(value & 0xFF));
}

Offset CityOffset(const RecordIndex& index, int q) { return *index.CityRecordOffset[static_cast<std::size_t>(q - 1)]; }
Offset LevelOffset(const RecordIndex& index, int q, int s) {
  return *index.BuildingLevelOffset[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)];
}
Offset TrainingOffset(const RecordIndex& index, int q, int s) {
  return *index.BuildingTrainingOffset[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)];
}

}  // namespace

std::int16_t FollowerLimit(std::int16_t level) {
  if (level <= 0) return 8;
  if (level >= kUncappedLevels) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(4 << level);
}

bool HasAllCityRecords(const RecordIndex& index, Offset file_length) {
  // A city record lies inside the file whole: its last byte, the 4 at
  // A + 764, was read. A building's level and training bytes lie after its
  // tag and may not, in a file that ends right after its last record.
  const auto inside = [&](const MaybeOffset& at, Offset extra_bytes) { return at && *at + extra_bytes < file_length; };
  for (const MaybeOffset& city : index.CityRecordOffset)
    if (!city) return false;
  for (int q = 1; q <= 8; ++q) {
    for (int s = 1; s <= 4; ++s)
      if (!inside(index.BuildingLevelOffset[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)], 0)) return false;
    for (int s = 1; s <= 3; ++s)
      if (!inside(index.BuildingTrainingOffset[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)], 1))
        return false;
  }
  return true;
}

CityValues ReadCities(Session& s) {
  const RecordIndex& index = s.Index;
  CityValues v;
  for (int q = 1; q <= 8; ++q) {
    const auto fq = static_cast<std::size_t>(q);
    const Offset a = CityOffset(index, q);
    for (int i = 0; i < kCityNameLength; ++i) {
      const std::uint8_t b = s.File.ReadByte(a + kCityNameAt + i);
      if (b == 0) break;
      v.CityName[fq] += static_cast<char>(b);
    }
    v.BuildingLevel[fq][4] = s.File.ReadByte(a + kCityLevelAt);
    for (int b = 1; b <= 3; ++b) {
      const auto fb = static_cast<std::size_t>(b);
      v.BuildingTraining[fq][fb] = ReadSigned16(s, TrainingOffset(index, q, b));
      v.BuildingLevel[fq][fb] = s.File.ReadByte(LevelOffset(index, q, b));
    }
    v.Followers[fq][1] = ReadSigned16(s, FollowerOffset(a, 1));
    for (int k = 2; k <= 5; ++k) v.Followers[fq][static_cast<std::size_t>(k)] = s.File.ReadByte(FollowerOffset(a, k));
  }
  return v;
}

void SaveCities(Session& s, const CityValues& v) {
  s.File.BeginChange();
  const RecordIndex& index = s.Index;
  for (int q = 1; q <= 8; ++q) {
    const auto fq = static_cast<std::size_t>(q);
    for (int b = 1; b <= 3; ++b) {
      const auto fb = static_cast<std::size_t>(b);
      WriteSigned16(s, TrainingOffset(index, q, b), v.BuildingTraining[fq][fb]);
      WriteByteValue(s, LevelOffset(index, q, b), v.BuildingLevel[fq][fb]);
    }
    // The group's third record repeats the Thieves Gulid level.
    WriteByteValue(s, LevelOffset(index, q, 4), v.BuildingLevel[fq][2]);
  }
  for (int q = 1; q <= 8; ++q) {
    const auto fq = static_cast<std::size_t>(q);
    const Offset a = CityOffset(index, q);
    WriteByteValue(s, a + kCityLevelAt, v.BuildingLevel[fq][4]);
    WriteSigned16(s, FollowerOffset(a, 1), v.Followers[fq][1]);
    for (int k = 2; k <= 5; ++k) WriteByteValue(s, FollowerOffset(a, k), v.Followers[fq][static_cast<std::size_t>(k)]);
  }
  s.File.Sync();
}

}  // namespace faithedit
