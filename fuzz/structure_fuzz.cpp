// The structure check over arbitrary bytes: it must never crash, and the index
// it builds must point only where the scan can have found something.
#include <algorithm>
#include <array>
#include <string_view>

#include "fuzz/fuzz_support.h"

namespace faithedit::fuzz {
namespace {

constexpr Offset kScanStart = kSprOffsetVariant2;

// The first place at or after start where tag lies whole inside the file.
MaybeOffset FirstTag(Bytes file, std::string_view tag, Offset start) {
  if (start < 0 || start > static_cast<Offset>(file.size())) return std::nullopt;
  const auto found = std::search(file.begin() + start, file.end(), tag.begin(), tag.end());
  if (found == file.end()) return std::nullopt;
  return static_cast<Offset>(found - file.begin());
}

// Each tag must be the first one after the tag before it, or be none when
// there is no such tag: the same answer as a plain search of the bytes.
void CheckTags(Bytes file, const RecordIndex& ix, bool passed) {
  // The three places in the order they are tried; the first hit wins.
  constexpr std::array<Offset, 3> kPlaces = {kSprOffsetVariant2, kSprOffsetVariant3, kSprOffsetVariant4};
  const auto has_spr = [&](Offset o) {
    const std::string_view tag = "LS_SPR";
    return o + static_cast<Offset>(tag.size()) <= static_cast<Offset>(file.size()) &&
           std::equal(tag.begin(), tag.end(), file.begin() + o);
  };
  std::size_t winner = 0;
  while (winner < kPlaces.size() && !has_spr(kPlaces[winner])) ++winner;
  if (winner == kPlaces.size()) {
    FUZZ_CHECK(ix.FormatVariant == 0 && !ix.SprTagOffset && !ix.UseTagOffset && !passed,
               "no LS_SPR, yet the index holds a variant or a tag");
    return;
  }
  FUZZ_CHECK(ix.FormatVariant == static_cast<std::int16_t>(winner + 2), "wrong variant");
  FUZZ_CHECK(ix.SprTagOffset == kPlaces[winner], "LS_SPR offset does not match the variant");

  const MaybeOffset use = FirstTag(file, "LS_USE", kScanStart);
  const MaybeOffset plr = use ? FirstTag(file, "LS_PLR", *use) : std::nullopt;
  const MaybeOffset reg = plr ? FirstTag(file, "LS_REG", *plr) : std::nullopt;
  FUZZ_CHECK(ix.UseTagOffset == use, "LS_USE is not the first one from the scan start");
  FUZZ_CHECK(ix.PlrTagOffset == plr, "LS_PLR is not the first one from LS_USE");
  FUZZ_CHECK(ix.RegTagOffset == reg, "LS_REG is not the first one from LS_PLR");
  FUZZ_CHECK(passed == reg.has_value(), "the verdict does not match the tags found");
}

// Records are taken only from the scanned region before LS_USE, and each one
// has its recognising bytes.
void CheckRecords(Bytes file, const RecordIndex& ix) {
  const Offset limit = ix.UseTagOffset.value_or(static_cast<Offset>(file.size()));
  for (std::size_t f = 0; f < ix.CityRecordOffset.size(); ++f) {
    const MaybeOffset a = ix.CityRecordOffset[f];
    if (!a) continue;
    FUZZ_CHECK(*a >= kScanStart && *a < limit, "city record outside the scanned region");
    FUZZ_CHECK(At(file, *a) == 0xFC && At(file, *a + 764) == 4, "city record without its marks");
    FUZZ_CHECK(At(file, *a + 48) == f, "city record indexed under another faith");
  }
  for (std::size_t q = 1; q <= 8; ++q) {
    for (std::size_t b = 1; b <= 4; ++b) {
      const MaybeOffset level = ix.BuildingLevelOffset[q][b];
      if (!level) continue;
      const Offset t = *level - 20;
      FUZZ_CHECK(t >= kScanStart && t < limit, "building record outside the scanned region");
      FUZZ_CHECK(At(file, t) == 0x44 && At(file, t + 1) == 0 && At(file, t - 7) == 2,
                 "building record without its marks");
    }
    for (std::size_t b = 1; b <= 3; ++b) {
      const MaybeOffset training = ix.BuildingTrainingOffset[q][b];
      if (!training) continue;
      FUZZ_CHECK(ix.BuildingLevelOffset[q][1].has_value(), "training offset of a faith without levels");
      FUZZ_CHECK(*training >= kScanStart - 31 && *training < limit + 81, "training offset out of reach");
    }
  }
  FUZZ_CHECK(!ix.BuildingLevelOffset[0][1] && !ix.BuildingTrainingOffset[0][1], "faith index 0 was set");
}

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  const Bytes file(data, size);
  const MemorySave save(file);
  ScriptedTerminal terminal;
  terminal.PushText("\r\r\r");
  Session s(terminal);
  OpenSave(s, save);
  const bool passed = CheckStructure(s);
  CheckTags(file, s.Index, passed);
  CheckRecords(file, s.Index);
  return 0;
}
