#pragma once
// Deciding whether the open file is a save file the editor can work on, and
// building its RecordIndex on the way.
#include <array>
#include <string>
#include <string_view>

#include "core/session.h"
#include "ui/progress_line.h"
#include "ui/screen.h"

namespace faithedit {

// Checks s.File and fills s.Index. On failure it has shown its message and
// waited for a key.
bool CheckStructure(Session& s);

// The scan behind CheckStructure, over any reader with ReadByte(Offset) and
// FileLength(), so the same algorithm can be measured over other readers.
template <class Reader>
bool CheckStructureWith(Session& s, Reader& file);

namespace structure_detail {

inline constexpr int kCityRecords = 8;
inline constexpr int kBuildingRecords = 32;
inline constexpr Offset kBuildingSpacing = 111;

// The city and building records met in the search for "LS_USE".
struct RecordCollector {
  int cities = 0;
  int buildings = 0;
  std::array<Offset, kBuildingRecords + 1> tags{};  // T(1)..T(n)
  RecordIndex* index = nullptr;

  template <class Reader>
  void Test(Reader& file, Offset o, std::uint8_t b) {
    if (b == 0xFC) {
      if (cities < kCityRecords && file.ReadByte(o + 764) == 4) {
        ++cities;
        const std::uint8_t faith = file.ReadByte(o + 48);
        // A faith number above 7 has no place in the index; the record still
        // counts toward the eight.
        if (faith <= 7) index->CityRecordOffset[faith] = o;
      }
    } else if (b == 0x44) {
      if (buildings < kBuildingRecords && file.ReadByte(o + 1) == 0 && file.ReadByte(o - 7) == 2 &&
          (buildings == 0 || o >= tags[static_cast<std::size_t>(buildings)] + kBuildingSpacing)) {
        tags[static_cast<std::size_t>(++buildings)] = o;
      }
    }
  }
};

template <class Reader>
MaybeOffset FindTag(Session& s, Reader& file, std::string_view tag, Offset start, std::string progress,
                    RecordCollector* records) {
  PrintAt(s, 24, 1, std::string(79, ' '));
  const Offset length = file.FileLength();
  ProgressLine progress_line(s, std::move(progress), start);
  Offset next_dot = progress_line.NextDot();
  const auto first = static_cast<std::uint8_t>(tag[0]);
  for (Offset o = start; o < length; ++o) {
    if (o == next_dot) next_dot = progress_line.AddDot();
    const std::uint8_t b = file.ReadByte(o);
    if (b == first) {
      std::size_t i = 1;
      while (i < tag.size() && file.ReadByte(o + static_cast<Offset>(i)) == static_cast<std::uint8_t>(tag[i])) ++i;
      if (i == tag.size()) {
        PrintAt(s, 23, 1, std::string(tag) + " found.");
        return o;
      }
    } else if (records) {
      records->Test(file, o, b);
    }
  }
  return std::nullopt;
}

// The building entries of the index, from the records T(1)..T(n) in file
// order, four to a faith's group.
template <class Reader>
void IndexBuildings(RecordIndex& ix, Reader& file, const RecordCollector& records) {
  const auto T = [&](int n) { return records.tags[static_cast<std::size_t>(n)]; };
  for (int e = 1; e <= 8; ++e) {
    // A group with a missing record, or whose faith number has no place in
    // the index, leaves its entries none.
    if (records.buildings < 4 * e) break;
    const Offset r1 = T(4 * e - 3), r2 = T(4 * e - 2), r3 = T(4 * e - 1), r4 = T(4 * e);
    const int q = file.ReadByte(r1 + 12) + 1;
    if (q > 8) continue;
    const auto fq = static_cast<std::size_t>(q);
    ix.BuildingLevelOffset[fq] = {std::nullopt, r1 + 20, r2 + 20, r4 + 20, r3 + 20};
    MaybeOffset mage_training;
    if (e == 8) {
      mage_training = r4 + 81;
    } else if (records.buildings >= 4 * e + 1) {
      mage_training = T(4 * e + 1) - 31;
    }
    ix.BuildingTrainingOffset[fq] = {std::nullopt, r2 - 31, r3 - 31, mage_training};
  }
}

bool FailStructure(Session& s);

template <class Reader>
bool HasTag(Reader& file, Offset at, std::string_view tag) {
  for (std::size_t i = 0; i < tag.size(); ++i)
    if (file.ReadByte(at + static_cast<Offset>(i)) != static_cast<std::uint8_t>(tag[i])) return false;
  return true;
}

}  // namespace structure_detail

template <class Reader>
bool CheckStructureWith(Session& s, Reader& file) {
  using namespace structure_detail;
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Checking File Structure.");
  s.Index = RecordIndex{};
  RecordIndex& ix = s.Index;

  if (HasTag(file, kSprOffsetVariant2, "LS_SPR")) {
    ix.FormatVariant = 2;
    ix.SprTagOffset = kSprOffsetVariant2;
  } else if (HasTag(file, kSprOffsetVariant3, "LS_SPR")) {
    ix.FormatVariant = 3;
    ix.SprTagOffset = kSprOffsetVariant3;
  } else if (HasTag(file, kSprOffsetVariant4, "LS_SPR")) {
    ix.FormatVariant = 4;
    ix.SprTagOffset = kSprOffsetVariant4;
  } else {
    PrintAt(s, 23, 1, "Map could not be found.");
    PressAnyKey(s, 24, 1);
    return false;
  }
  PrintAt(s, 23, 1, "LS_MAP found.");
  Refresh(s);

  RecordCollector records;
  records.index = &ix;
  ix.UseTagOffset = FindTag(s, file, "LS_USE", kSprOffsetVariant2, "Searching for LS_USE", &records);
  IndexBuildings(ix, file, records);
  if (!ix.UseTagOffset) return FailStructure(s);

  ix.PlrTagOffset = FindTag(s, file, "LS_PLR", *ix.UseTagOffset, "Searching for LS_PLR", nullptr);
  if (!ix.PlrTagOffset) return FailStructure(s);

  ClearStatusArea(s);
  ix.RegTagOffset = FindTag(s, file, "LS_REG", *ix.PlrTagOffset, "Searching for LS_REG", nullptr);
  if (!ix.RegTagOffset) return FailStructure(s);
  return true;
}

}  // namespace faithedit
