#pragma once
// Deciding whether the open file is a save file the editor can work on, and
// building its RecordIndex on the way.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "savefile/expected.h"
#include "savefile/layouts/building.h"
#include "savefile/layouts/city.h"
#include "savefile/layouts/map.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"

namespace faithedit {

enum class StructureFault {
  NoMap,       // "LS_SPR" stands at none of its three places
  NoSections,  // "LS_USE", "LS_PLR" or "LS_REG" is missing
};

using StructureCheck = Expected<RecordIndex, StructureFault>;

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

// The city and building records met in the search for "LS_USE".
struct RecordCollector {
  int cities = 0;
  std::size_t buildings = 0;
  std::array<Offset, building_layout::kRecordCount> tags{};  // in file order
  RecordIndex* index = nullptr;

  // Takes the record whose mark b stands at o, when the bytes around it say
  // it is one and its kind still has room.
  template <class Reader>
  void Test(Reader& file, Offset o, std::uint8_t b) {
    namespace city = city_layout;
    namespace building = building_layout;
    if (b == city::kMark) {
      if (cities < city::kRecordCount && file.ReadByte(o + city::kEndMarkAt) == city::kEndMark) {
        ++cities;
        const std::size_t faith = file.ReadByte(o + city::kFaithAt);
        // A faith number above 7 has no place in the index; the record still
        // counts toward the eight.
        if (faith < index->city_record.size()) index->city_record[faith] = o;
      }
    } else if (b == building::kTagMark) {
      if (buildings < tags.size() && file.ReadByte(o + building::kZeroAt) == 0 &&
          file.ReadByte(o + building::kKindAt) == building::kKind &&
          (buildings == 0 || o >= tags[buildings - 1] + building::kMinimumSpacing)) {
        tags[buildings++] = o;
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

// Where the bytes a scan stops at stand next, each found with memchr in the
// span the reader holds and kept until the scan passes it: over a span, each
// value is searched for once and again after each of its own places, so that
// the bytes that start nothing cost what memchr makes them cost.
class Stops {
 public:
  void Add(std::uint8_t value) { values_[count_++] = value; }
  // How many of bytes, the reader's span from at on, come before the first
  // stop among them (all of them when none is).
  std::size_t Before(std::span<const std::uint8_t> bytes, Offset at) {
    if (bytes.empty()) return 0;
    const Offset end = at + static_cast<Offset>(bytes.size());
    Offset first = end;
    for (std::size_t i = 0; i < count_; ++i) {
      if (span_end_ != end || next_[i] < at) {
        const void* found = std::memchr(bytes.data(), values_[i], bytes.size());
        next_[i] = found ? at + (static_cast<const std::uint8_t*>(found) - bytes.data()) : end;
      }
      first = std::min(first, next_[i]);
    }
    span_end_ = end;
    return AsSize(first - at);
  }

 private:
  std::array<std::uint8_t, 3> values_{};
  std::array<Offset, 3> next_{};
  std::size_t count_ = 0;
  Offset span_end_ = -1;  // the end of the span the places were found in
};

// The first place at or after start where tag stands whole; a tag cut off by
// the end of the file is none. With records, every record mark on the way is
// tested too. A dot is told at each due offset before its byte is looked at.
template <class Reader>
MaybeOffset FindTag(Reader& file, std::string_view tag, Offset start, ScanProgress& progress,
                    RecordCollector* records) {
  progress.Searching(tag);
  const auto first = static_cast<std::uint8_t>(tag[0]);
  Stops stops;
  stops.Add(first);
  if (records) {
    stops.Add(city_layout::kMark);
    stops.Add(building_layout::kTagMark);
  }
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
    const std::size_t run = std::min(block.size(), AsSize(next_dot - o));
    const std::size_t passed = std::min(run, stops.Before(block, o));
    o += static_cast<Offset>(passed);
    if (passed == run) continue;
    const std::uint8_t b = block[passed];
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

// The building entries of the index, from the records taken in file order,
// a group of four to a faith.
template <class Reader>
void IndexBuildings(RecordIndex& ix, Reader& file, const RecordCollector& records) {
  using namespace building_layout;
  const auto level = [&](std::size_t record) -> MaybeOffset { return records.tags[record] + kLevelAt; };
  // A training value that would lie by a record not taken is none.
  const auto training = [&](std::size_t record) -> MaybeOffset {
    if (record + 1 < records.buildings) return records.tags[record + 1] + kTrainingBeforeNextTag;
    if (record + 1 == records.tags.size()) return records.tags[record] + kLastTrainingAt;
    return std::nullopt;
  };
  for (std::size_t first = 0; first + kGroupSize <= records.buildings; first += kGroupSize) {
    // A group whose faith number has no place in the index leaves its entries
    // none.
    const std::size_t faith = file.ReadByte(records.tags[first] + kFaithAt);
    if (faith >= ix.building_level.size()) continue;
    const std::size_t barracks = first + kBarracksRecord, thieves_gulid = first + kThievesGulidRecord,
                      fourth = first + kFourthRecord, mage_tower = first + kMageTowerRecord;
    ix.building_level[faith] = {level(barracks), level(thieves_gulid), level(mage_tower), level(fourth)};
    ix.building_training[faith] = {training(barracks), training(thieves_gulid), training(mage_tower)};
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
    return Unexpected{StructureFault::NoMap};
  }
  progress.Found("LS_MAP");

  RecordCollector records;
  records.index = &ix;
  ix.use_tag = FindTag(file, "LS_USE", kSprOffsetVariant2, progress, &records);
  IndexBuildings(ix, file, records);
  if (!ix.use_tag) return Unexpected{StructureFault::NoSections};
  ix.plr_tag = FindTag(file, "LS_PLR", *ix.use_tag, progress, nullptr);
  if (!ix.plr_tag) return Unexpected{StructureFault::NoSections};
  ix.reg_tag = FindTag(file, "LS_REG", *ix.plr_tag, progress, nullptr);
  if (!ix.reg_tag) return Unexpected{StructureFault::NoSections};
  return ix;
}

}  // namespace faithedit
