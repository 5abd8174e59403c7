#include "savefile/comparison.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "savefile/layouts/artifact.h"
#include "savefile/layouts/city.h"
#include "savefile/layouts/map.h"
#include "savefile/layouts/unit.h"
#include "savefile/records/artifact.h"
#include "savefile/records/cities.h"
#include "savefile/records/map.h"
#include "savefile/records/number_records.h"

namespace faithedit {
namespace {

constexpr Offset kShortestName = 2;

bool IsPrintable(std::uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }
// The Latin letters and the accented ones that code page 437 has from 0x80 on.
bool IsLetter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0xA5); }

// The unit record's places, each with the field whose bytes it holds.
struct UnitPlace {
  Offset distance;
  Field field;
};
constexpr std::array<UnitPlace, 4> kUnitPlaces = {{{unit_layout::kClassCodeAt, Field::UnitClass},
                                                   {unit_layout::kHitPointsAt, Field::UnitHitPoints},
                                                   {unit_layout::kExperienceAt, Field::UnitExperience},
                                                   {unit_layout::kExperienceAt + 1, Field::UnitExperience}}};

// The bytes that differ in two spans of one length starting at at, in order.
// Equal stretches are passed over by memcmp, a page and then a line at a
// time, so that two saves that are mostly the same cost about what comparing
// their bytes does.
void CollectDifferences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, Offset at,
                        std::vector<ByteDifference>& out) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kLine = 64;
  for (std::size_t page = 0; page < a.size(); page += kPage) {
    const std::size_t page_end = std::min(page + kPage, a.size());
    if (std::memcmp(a.data() + page, b.data() + page, page_end - page) == 0) continue;
    for (std::size_t line = page; line < page_end; line += kLine) {
      const std::size_t line_end = std::min(line + kLine, page_end);
      if (std::memcmp(a.data() + line, b.data() + line, line_end - line) == 0) continue;
      for (std::size_t i = line; i < line_end; ++i)
        if (a[i] != b[i]) out.push_back({at + static_cast<Offset>(i), a[i], b[i]});
    }
  }
}

// How much of each file the pass over their bytes reads at a time: both
// stretches stay in the core's cache for the memcmp that follows their
// copies, and shorter ones cost more in calls than they save (a trial of 32,
// 64 and 128 KiB was slower).
constexpr std::size_t kStretch = 256 * 1024;

class Comparer {
 public:
  Comparer(SaveFile& old_file, SaveFile& new_file, const RecordIndex& index, const UnitCodes& unit_codes,
           const OtherByteVisitor& other_bytes)
      : old_(old_file), new_(new_file), index_(index), unit_codes_(unit_codes), other_bytes_(other_bytes) {}

  SaveComparison Run() {
    for (std::size_t r = 0; r < NumberRecords().size(); ++r) CompareNumbers(static_cast<int>(r));
    CompareCities();
    std::sort(claimed_.begin(), claimed_.end());
    ScanBytes();
    if (map_cells_ > 0)
      result_.fields.push_back(
          {Field::Map, 0, 0, {}, map_begin_, CountSeenCells(old_, index_), CountSeenCells(new_, index_), map_cells_});
    result_.fields.insert(result_.fields.end(), characters_.begin(), characters_.end());
    return std::move(result_);
  }

 private:
  void Claim(Offset at, Offset width) {
    for (Offset i = 0; i < width; ++i) claimed_.push_back(at + i);
  }
  bool Claimed(Offset at) const { return std::binary_search(claimed_.begin(), claimed_.end(), at); }

  void Add(Field field, int faith, int part, Offset at, std::int32_t old_value, std::int32_t new_value,
           int record = 0) {
    if (old_value != new_value)
      result_.fields.push_back({field, faith, part, {}, at, old_value, new_value, 0, record});
  }

  void CompareNumbers(int r) {
    const NumberRecord& record = NumberRecords()[AsSize(r)];
    const MaybeOffset name = FindNumberRecord(old_, index_, record);
    if (!name || FindNumberRecord(new_, index_, record) != name) return;
    const std::vector<std::int16_t> a = ReadNumbers(old_, record, *name);
    const std::vector<std::int16_t> b = ReadNumbers(new_, record, *name);
    for (std::size_t i = 0; i < a.size(); ++i) {
      const Offset at = *name + record.numbers[i];
      Claim(at, 2);
      Add(Field::Number, 0, static_cast<int>(i), at, a[i], b[i], r);
    }
  }

  // In the city editor's order: the levels of the three buildings and of
  // the city, the training, the followers.
  void CompareCities() {
    if (!HasAllCityRecords(index_, old_.FileLength())) return;
    const Cities old_cities = ReadCities(old_, index_);
    const Cities new_cities = ReadCities(new_, index_);
    for (std::size_t faith = 0; faith < old_cities.size(); ++faith) {
      const CityRecord& a = old_cities[faith];
      const CityRecord& b = new_cities[faith];
      const int q = static_cast<int>(faith);
      const auto& levels = index_.building_level[faith];
      for (std::size_t s = 0; s < kTrainedBuildings; ++s) {
        Claim(*levels[s], 1);
        Add(Field::BuildingLevel, q, static_cast<int>(s), *levels[s], a.level[s], b.level[s]);
      }
      // The fourth building's repeat of the Thieves Gulid level counts as
      // that level when the level itself is the same in both.
      const Offset repeat = *levels[kFourthBuilding];
      Claim(repeat, 1);
      if (a.level[kThievesGulid] == b.level[kThievesGulid])
        Add(Field::BuildingLevel, q, static_cast<int>(kThievesGulid), repeat, OldByte(repeat),
            NewByte(repeat));
      const Offset city = *index_.city_record[faith];
      Claim(city + city_layout::kLevelAt, 1);
      Add(Field::CityLevel, q, 0, city + city_layout::kLevelAt, a.level[kCityLevel], b.level[kCityLevel]);
      for (std::size_t s = 0; s < kTrainedBuildings; ++s) {
        const Offset at = *index_.building_training[faith][s];
        Claim(at, 2);
        Add(Field::Training, q, static_cast<int>(s), at, a.training[s], b.training[s]);
      }
      for (std::size_t k = 0; k < city_layout::kFollowersAt.size(); ++k) {
        // Only Unassigned, the first, is 16 bits.
        const Offset at = city + city_layout::kFollowersAt[k];
        Claim(at, k == 0 ? 2 : 1);
        Add(Field::Followers, q, static_cast<int>(k), at, a.followers[k], b.followers[k]);
      }
    }
  }

  void ScanBytes() {
    map_begin_ = map_layout::CellAt(map_layout::SprTagOf(index_.format_variant), 0);
    const Offset map_end = map_begin_ + map_layout::kAreaLength;
    Offset last_cell = -1;
    std::vector<ByteDifference> found;
    // Both files in long stretches past the read cache; the classification
    // reads the bytes around a difference from them where it can.
    const ReadBytes old_buffer = NewReadBytes(kStretch);
    const ReadBytes new_buffer = NewReadBytes(kStretch);
    for (Offset at = 0; at < old_.FileLength();) {
      const std::span<const std::uint8_t> a = old_.Read(at, std::span(old_buffer.get(), kStretch));
      const std::span<const std::uint8_t> b = new_.Read(at, std::span(new_buffer.get(), kStretch));
      const std::size_t count = std::min(a.size(), b.size());
      if (count == 0) break;
      found.clear();
      CollectDifferences(a.first(count), b.first(count), at, found);
      stretch_at_ = at;
      old_stretch_ = a.first(count);
      new_stretch_ = b.first(count);
      at += static_cast<Offset>(count);
      for (const ByteDifference& d : found) {
        if (d.at >= map_begin_ && d.at < map_end) {
          const Offset cell = (d.at - map_begin_) / map_layout::kCellLength;
          map_cells_ += cell != last_cell;
          last_cell = cell;
        } else if (!Claimed(d.at)) {
          Classify(d);
        }
      }
    }
    old_stretch_ = new_stretch_ = {};
  }

  // A byte of each save: from the stretch the pass holds where it is there,
  // through the read cache where not.
  std::uint8_t OldByte(Offset at) { return ByteOf(old_, old_stretch_, at); }
  std::uint8_t NewByte(Offset at) { return ByteOf(new_, new_stretch_, at); }
  std::uint8_t ByteOf(SaveFile& file, std::span<const std::uint8_t> stretch, Offset at) const {
    const Offset i = at - stretch_at_;
    if (i >= 0 && i < static_cast<Offset>(stretch.size())) return stretch[AsSize(i)];
    return file.ReadByte(at);
  }

  void Classify(const ByteDifference& d) {
    if (AddUnitField(d)) return;
    if (IsArtifactCode(d.old_value) && IsArtifactCode(d.new_value)) {
      if (const MaybeOffset name = NameBefore(d.at)) {
        characters_.push_back({Field::Artifact, 0, 0, NameText(*name), d.at, d.old_value, d.new_value, 0});
        return;
      }
    }
    ++result_.other_byte_count;
    if (other_bytes_) other_bytes_(d);
  }

  bool AddUnitField(const ByteDifference& d) {
    for (const UnitPlace& place : kUnitPlaces) {
      const Offset name = d.at - place.distance;
      if (!IsName(name)) continue;
      const bool experience = place.field == Field::UnitExperience;
      const Offset at = experience ? name + unit_layout::kExperienceAt : d.at;
      // Both bytes of the experience are one field.
      if (!characters_.empty() && characters_.back().field == place.field && characters_.back().at == at) return true;
      const UnitRecord a = ReadUnit(old_, name);
      const UnitRecord b = ReadUnit(new_, name);
      FieldDifference difference{place.field, 0, 0, NameText(name), at, 0, 0, 0};
      switch (place.field) {
        case Field::UnitClass: difference.old_value = a.class_code, difference.new_value = b.class_code; break;
        case Field::UnitHitPoints: difference.old_value = a.hit_points, difference.new_value = b.hit_points; break;
        default: difference.old_value = a.experience, difference.new_value = b.experience; break;
      }
      characters_.push_back(std::move(difference));
      return true;
    }
    return false;
  }

  // The length of the zero-terminated run of printable bytes from name on
  // when it is one in both saves with the same bytes and could be a name;
  // none otherwise.
  std::optional<Offset> RunLength(Offset name) {
    if (!index_.spr_tag || !index_.use_tag || name < *index_.spr_tag || name > *index_.use_tag) return std::nullopt;
    for (Offset i = 0; i <= unit_layout::kLongestName; ++i) {
      const std::uint8_t b = OldByte(name + i);
      if (b != NewByte(name + i)) return std::nullopt;
      if (b == 0) return i >= kShortestName ? std::optional<Offset>(i) : std::nullopt;
      if (!IsPrintable(b)) return std::nullopt;
    }
    return std::nullopt;
  }

  bool PassesUnitCheck(Offset name) {
    return unit_codes_[OldByte(name + unit_layout::kClassCodeAt)] &&
           unit_codes_[NewByte(name + unit_layout::kClassCodeAt)];
  }

  // The name taken among those that end at the zero byte at zero.
  MaybeOffset NameEndingAt(Offset zero) {
    const auto cached = names_ending_.find(zero);
    if (cached != names_ending_.end()) return cached->second;
    Offset start = zero;
    while (start > zero - unit_layout::kLongestName && IsPrintable(OldByte(start - 1)) &&
           OldByte(start - 1) == NewByte(start - 1))
      --start;
    MaybeOffset longest, lettered;
    for (Offset name = start; name <= zero - kShortestName && !lettered; ++name) {
      if (!RunLength(name) || !PassesUnitCheck(name)) continue;
      if (!longest) longest = name;
      if (IsLetter(OldByte(name))) lettered = name;
    }
    const MaybeOffset taken = lettered ? lettered : longest;
    names_ending_.emplace(zero, taken);
    return taken;
  }

  bool IsName(Offset name) {
    const std::optional<Offset> length = RunLength(name);
    return length && PassesUnitCheck(name) && NameEndingAt(name + *length) == name;
  }

  // The nearest name before at whose artifact search reaches at.
  MaybeOffset NameBefore(Offset at) {
    for (Offset zero = at - 1; zero - kShortestName > at - artifact_layout::kSearchLength; --zero) {
      if (OldByte(zero) != 0 || NewByte(zero) != 0) continue;
      const MaybeOffset name = NameEndingAt(zero);
      if (!name) continue;
      if (*name > at - artifact_layout::kSearchLength) return name;
      return std::nullopt;
    }
    return std::nullopt;
  }

  std::string NameText(Offset name) {
    std::string text;
    for (Offset o = name; const std::uint8_t b = OldByte(o); ++o) text += static_cast<char>(b);
    return text;
  }

  SaveFile& old_;
  SaveFile& new_;
  const RecordIndex& index_;
  const UnitCodes& unit_codes_;
  const OtherByteVisitor& other_bytes_;
  SaveComparison result_;
  std::vector<Offset> claimed_;
  std::vector<FieldDifference> characters_;
  Offset map_begin_ = 0;
  int map_cells_ = 0;
  Offset stretch_at_ = 0;
  std::span<const std::uint8_t> old_stretch_, new_stretch_;
  std::unordered_map<Offset, MaybeOffset> names_ending_;
};

}  // namespace

SaveComparison CompareSaves(SaveFile& old_file, const RecordIndex& old_index, SaveFile& new_file,
                            const RecordIndex& new_index, const UnitCodes& unit_codes,
                            const OtherByteVisitor& other_bytes) {
  if (old_file.FileLength() != new_file.FileLength() || !(old_index == new_index)) {
    SaveComparison different;
    different.same_layout = false;
    return different;
  }
  return Comparer(old_file, new_file, old_index, unit_codes, other_bytes).Run();
}

}  // namespace faithedit
