#pragma once
// Deciding whether the open file is a save file the editor can work on, and
// building its RecordIndex on the way.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"

namespace faithedit {

enum class StructureFault {
  NoMap,       // "LS_SPR" stands at none of its three places
  NoSections,  // "LS_USE", "LS_PLR" or "LS_REG" is missing
};

using StructureCheck = std::variant<RecordIndex, StructureFault>;

// Checks file and returns its index, or why it is no save file the editor
// knows. Tells progress of the long searches on the way.
StructureCheck CheckStructure(SaveFile& file, ScanProgress& progress);

// The scan behind CheckStructure, over any reader with the calls SaveFile
// gives a scan: FileLength(); Bytes(at), the bytes it holds from at on, good
// until its next read; and ReadByte(at), 0 beyond the end of the file, for the
// bytes a test looks at further off. The same algorithm can then be measured
// over other readers.
template <class Reader>
StructureCheck CheckStructureWith(Reader& file, ScanProgress& progress);

namespace structure_detail {

inline constexpr int kCityRecords = 8;
inline constexpr int kBuildingRecords = 32;
inline constexpr Offset kBuildingSpacing = 111;

// The city and building records met in the search for "LS_USE".
struct RecordCollector {
  // The first byte of a city record, and of a building record's tag.
  static constexpr std::uint8_t kCityMark = 0xFC;
  static constexpr std::uint8_t kBuildingMark = 0x44;
  static bool IsMark(std::uint8_t b) { return (b == kCityMark) | (b == kBuildingMark); }

  int cities = 0;
  int buildings = 0;
  std::array<Offset, kBuildingRecords + 1> tags{};  // T(1)..T(n)
  RecordIndex* index = nullptr;

  // Takes the record whose mark b stands at o, when the bytes around it say
  // it is one and its kind still has room.
  template <class Reader>
  void Test(Reader& file, Offset o, std::uint8_t b) {
    if (b == kCityMark) {
      if (cities < kCityRecords && file.ReadByte(o + 764) == 4) {
        ++cities;
        const std::uint8_t faith = file.ReadByte(o + 48);
        // A faith number above 7 has no place in the index; the record still
        // counts toward the eight.
        if (faith <= 7) index->city_record[faith] = o;
      }
    } else if (b == kBuildingMark) {
      if (buildings < kBuildingRecords && file.ReadByte(o + 1) == 0 && file.ReadByte(o - 7) == 2 &&
          (buildings == 0 || o >= tags[static_cast<std::size_t>(buildings)] + kBuildingSpacing)) {
        tags[static_cast<std::size_t>(++buildings)] = o;
      }
    }
  }
};

template <class Reader>
bool HasTag(Reader& file, Offset at, std::string_view tag) {
  for (std::size_t i = 0; i < tag.size(); ++i)
    if (file.ReadByte(at + static_cast<Offset>(i)) != static_cast<std::uint8_t>(tag[i])) return false;
  return true;
}

// How many bytes come before the first one for which wanted holds (all of
// them when none does). Chunks where it holds for none are passed over first,
// by a loop without an early exit, which the compiler makes a vector loop.
template <class Wanted>
std::size_t CountUntil(std::span<const std::uint8_t> bytes, Wanted wanted) {
  constexpr std::size_t kChunk = 64;
  std::size_t i = 0;
  for (; i + kChunk <= bytes.size(); i += kChunk) {
    std::uint8_t any = 0;
    for (std::size_t k = 0; k < kChunk; ++k) any |= wanted(bytes[i + k]);
    if (any) break;
  }
  const auto rest = bytes.subspan(i);
  return i + static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), wanted) - rest.begin());
}

// The first place at or after start where tag stands whole; a tag cut off by
// the end of the file is none. With records, every record mark on the way is
// tested too. A dot is told at each due offset before its byte is looked at.
template <class Reader>
MaybeOffset FindTag(Reader& file, std::string_view tag, Offset start, ScanProgress& progress,
                    RecordCollector* records) {
  progress.Searching(tag);
  const auto first = static_cast<std::uint8_t>(tag[0]);
  const bool with_records = records != nullptr;
  // With | and & rather than || and &&: no branch, so that CountUntil's
  // chunks become vector instructions.
  const auto starts_something = [&](std::uint8_t b) {
    return (b == first) | (with_records & RecordCollector::IsMark(b));
  };
  const Offset length = file.FileLength();
  Offset next_dot = FirstDot(start);
  for (Offset o = start; o < length;) {
    if (o == next_dot) {
      progress.Dot();
      next_dot += kProgressStep;
    }
    // The bytes up to the next dot that start neither the tag nor a record
    // are passed over in one go.
    const std::span<const std::uint8_t> block = file.Bytes(o);
    const auto run = block.first(std::min(block.size(), static_cast<std::size_t>(next_dot - o)));
    const std::size_t passed = CountUntil(run, starts_something);
    o += static_cast<Offset>(passed);
    if (passed == run.size()) continue;
    const std::uint8_t b = run[passed];
    if (b == first) {
      if (HasTag(file, o, tag)) {
        progress.Found(tag);
        return o;
      }
    } else {  // a record mark, so records were given
      records->Test(file, o, b);
    }
    ++o;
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
    ix.building_level[fq] = {std::nullopt, r1 + 20, r2 + 20, r4 + 20, r3 + 20};
    MaybeOffset mage_training;
    if (e == 8) {
      mage_training = r4 + 81;
    } else if (records.buildings >= 4 * e + 1) {
      mage_training = T(4 * e + 1) - 31;
    }
    ix.building_training[fq] = {std::nullopt, r2 - 31, r3 - 31, mage_training};
  }
}

}  // namespace structure_detail

template <class Reader>
StructureCheck CheckStructureWith(Reader& file, ScanProgress& progress) {
  using namespace structure_detail;
  RecordIndex ix;
  if (HasTag(file, kSprOffsetVariant2, "LS_SPR")) {
    ix.format_variant = 2;
    ix.spr_tag = kSprOffsetVariant2;
  } else if (HasTag(file, kSprOffsetVariant3, "LS_SPR")) {
    ix.format_variant = 3;
    ix.spr_tag = kSprOffsetVariant3;
  } else if (HasTag(file, kSprOffsetVariant4, "LS_SPR")) {
    ix.format_variant = 4;
    ix.spr_tag = kSprOffsetVariant4;
  } else {
    return StructureFault::NoMap;
  }
  progress.Found("LS_MAP");

  RecordCollector records;
  records.index = &ix;
  ix.use_tag = FindTag(file, "LS_USE", kSprOffsetVariant2, progress, &records);
  IndexBuildings(ix, file, records);
  if (!ix.use_tag) return StructureFault::NoSections;
  ix.plr_tag = FindTag(file, "LS_PLR", *ix.use_tag, progress, nullptr);
  if (!ix.plr_tag) return StructureFault::NoSections;
  ix.reg_tag = FindTag(file, "LS_REG", *ix.plr_tag, progress, nullptr);
  if (!ix.reg_tag) return StructureFault::NoSections;
  return ix;
}

}  // namespace faithedit
