// The structure check over arbitrary bytes: it must never crash, and the index
// it builds must point only where the scan can have found something.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"

namespace faithedit::fuzz {
namespace {

constexpr Offset kScanStart = kSprOffsetVariant2;
// The three places in the order they are tried; the first hit wins.
constexpr std::array<Offset, 3> kSprPlaces = {kSprOffsetVariant2, kSprOffsetVariant3, kSprOffsetVariant4};

// The first place at or after start where tag lies whole inside the file.
MaybeOffset FirstTag(Bytes file, std::string_view tag, Offset start) {
  if (start < 0 || start > static_cast<Offset>(file.size())) return std::nullopt;
  const auto found = std::search(file.begin() + start, file.end(), tag.begin(), tag.end());
  if (found == file.end()) return std::nullopt;
  return static_cast<Offset>(found - file.begin());
}

// The place of "LS_SPR" tried first that holds it; none when no place does.
std::optional<std::size_t> SprPlace(Bytes file) {
  const std::string_view tag = "LS_SPR";
  for (std::size_t i = 0; i < kSprPlaces.size(); ++i) {
    const Offset o = kSprPlaces[i];
    if (o + static_cast<Offset>(tag.size()) <= static_cast<Offset>(file.size()) &&
        std::equal(tag.begin(), tag.end(), file.begin() + o))
      return i;
  }
  return std::nullopt;
}

// The verdict must be the one a plain search of the bytes gives: no map
// without "LS_SPR" at one of its places, no sections without each later tag
// after the one before.
void CheckVerdict(Bytes file, const StructureCheck& check) {
  const std::optional<std::size_t> place = SprPlace(file);
  const MaybeOffset use = FirstTag(file, "LS_USE", kScanStart);
  const MaybeOffset plr = use ? FirstTag(file, "LS_PLR", *use) : std::nullopt;
  const MaybeOffset reg = plr ? FirstTag(file, "LS_REG", *plr) : std::nullopt;
  if (!check) {
    FUZZ_CHECK(check.error() == (place ? StructureFault::NoSections : StructureFault::NoMap), "the wrong fault");
    FUZZ_CHECK(!place || !reg, "refused, yet every tag is there");
    return;
  }
  const RecordIndex& ix = *check;
  FUZZ_CHECK(place.has_value(), "no LS_SPR, yet the check passed");
  FUZZ_CHECK(ix.format_variant == static_cast<int>(*place + 2), "wrong variant");
  FUZZ_CHECK(ix.spr_tag == kSprPlaces[*place], "LS_SPR offset does not match the variant");
  FUZZ_CHECK(ix.use_tag == use, "LS_USE is not the first one from the scan start");
  FUZZ_CHECK(ix.plr_tag == plr, "LS_PLR is not the first one from LS_USE");
  FUZZ_CHECK(ix.reg_tag == reg, "LS_REG is not the first one from LS_PLR");
}

// Records are taken only from the scanned region before LS_USE, and each one
// has its recognising bytes.
void CheckRecords(Bytes file, const RecordIndex& ix) {
  const Offset limit = *ix.use_tag;
  for (std::size_t f = 0; f < ix.city_record.size(); ++f) {
    const MaybeOffset a = ix.city_record[f];
    if (!a) continue;
    FUZZ_CHECK(*a >= kScanStart && *a < limit, "city record outside the scanned region");
    FUZZ_CHECK(At(file, *a) == city_layout::kMark && At(file, *a + city_layout::kEndMarkAt) == city_layout::kEndMark,
               "city record without its marks");
    FUZZ_CHECK(At(file, *a + city_layout::kFaithAt) == f, "city record indexed under another faith");
  }
  namespace building = building_layout;
  for (std::size_t f = 0; f < ix.building_level.size(); ++f) {
    for (const MaybeOffset& level : ix.building_level[f]) {
      if (!level) continue;
      const Offset t = *level - building::kLevelAt;
      FUZZ_CHECK(t >= kScanStart && t < limit, "building record outside the scanned region");
      FUZZ_CHECK(At(file, t) == building::kTagMark && At(file, t + building::kZeroAt) == 0 &&
                     At(file, t + building::kKindAt) == building::kKind,
                 "building record without its marks");
    }
    for (const MaybeOffset& training : ix.building_training[f]) {
      if (!training) continue;
      FUZZ_CHECK(ix.building_level[f][kBarracks].has_value(), "training offset of a faith without levels");
      FUZZ_CHECK(*training >= kScanStart + building::kTrainingBeforeNextTag && *training < limit + building::kLastTrainingAt,
                 "training offset out of reach");
    }
  }
}

// What the check tells while it runs: the map, then each search with its dots
// ended by what it found; nothing after a search that found nothing.
class ProtocolCheck : public ScanProgress {
 public:
  void Searching(std::string_view what) override {
    FUZZ_CHECK(map_found_ && searching_.empty(), "a search began out of turn");
    searching_ = std::string(what);
  }
  void Dot() override { FUZZ_CHECK(!searching_.empty(), "a dot outside a search"); }
  void Found(std::string_view what) override {
    if (!map_found_) {
      FUZZ_CHECK(what == "LS_MAP", "a tag found before the map");
      map_found_ = true;
      return;
    }
    FUZZ_CHECK(what == searching_, "found another tag than the one searched for");
    searching_.clear();
  }
 private:
  bool map_found_ = false;
  std::string searching_;
};

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  const Bytes file(data, size);
  const MemorySave save(file);
  SaveFile save_file;
  OpenSave(save_file, save);
  ProtocolCheck progress;
  const StructureCheck check = CheckStructure(save_file, progress);
  CheckVerdict(file, check);
  if (check) CheckRecords(file, *check);
  return 0;
}
