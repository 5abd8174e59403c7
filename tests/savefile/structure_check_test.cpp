/*
 * Builds small save files in memory, writes them to a temporary folder and checks what the
 * structure check finds in them and what progress it tells. The generator fills in a layout with
 * the true offsets of tags and records, and the tests compare the index with it after changing
 * single bytes or leaving records out. The fixture's Check carries a save through writing, opening
 * and checking, and leaves the outcome in members the tests read afterwards. Beyond plain success
 * the tests cover the two faults, the choice among records that compete for a place, and the
 * offsets at which dots are due.
 */
#include "savefile/structure_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/savefile_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;

// What the check told while it ran, one line an event.
struct RecordedProgress : ScanProgress {
  void Searching(std::string_view what) override { events.push_back("searching " + std::string(what)); }
  void Dot() override { events.push_back("."); }
  void Found(std::string_view what) override { events.push_back("found " + std::string(what)); }
  // Counts over all the searches of one run together, not over the LS_USE search alone.
  int Dots() const { return static_cast<int>(std::count(events.begin(), events.end(), ".")); }
  std::vector<std::string> events;
};

class StructureCheckTest : public ::testing::Test {
 protected:
  // Writes bytes as a save file, opens it and runs the check; the index when
  // it passed.
  bool Check(const std::vector<std::uint8_t>& bytes) {
    // Each call overwrites the same path and opens it again with the same SaveFile, so a test may
    // call Check more than once. progress is emptied first, or the events of an earlier run would
    // be counted again.
    WriteAll(dir.File("save"), bytes);
    EXPECT_TRUE(file.Open(dir.File("save")));
    progress = {};
    result = CheckStructure(file, progress);
    // Copied only when the check passed. After a failure index still holds what the last good run
    // left, so a test of a failure must look at result instead.
    if (*result) index = **result;
    return result->has_value();
  }
  static std::vector<std::uint8_t> Generated(savegen::Layout& layout, int variant = 2) {
    return savegen::Build(savegen::DefaultSpec(variant), &layout);
  }
  static void Put(std::vector<std::uint8_t>& bytes, Offset at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(text[i]);
  }

  TempDir dir;
  SaveFile file;
  RecordedProgress progress;
  // Empty until Check has run. There are two layers to open: *result is the outcome, which is
  // false for a fault, and **result is the index inside it.
  std::optional<StructureCheck> result;
  RecordIndex index;
};

TEST_F(StructureCheckTest, IndexesTheThreeVariants) {
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    savegen::Layout layout;
    ASSERT_TRUE(Check(Generated(layout, variant)));
    const RecordIndex& ix = index;
    EXPECT_EQ(ix.format_variant, variant);
    EXPECT_EQ(ix.spr_tag, layout.spr);
    EXPECT_EQ(ix.use_tag, layout.use);
    EXPECT_EQ(ix.plr_tag, layout.plr);
    EXPECT_EQ(ix.reg_tag, layout.reg);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(ix.city_record[f], layout.cities[f]) << "faith number " << f;
    const auto& records = layout.building_fields;
    // ASSERT, because the loop reads records up to 4 * 7 + 3 = 31.
    ASSERT_EQ(records.size(), 32u);
    for (std::size_t f = 0; f < 8; ++f) {
      SCOPED_TRACE("faith " + std::to_string(f));
      // The default groups are in faith order, their records in file order
      // Barracks, Thieves Gulid, the fourth building, Mage Tower.
      const std::size_t g = 4 * f;
      // The order of the buildings in the index is not that of the file. For faith 2, g is 8:
      // Barracks is record 8, Thieves Gulid 9, the fourth building 10 and Mage Tower 11. For the
      // fourth building only the level is compared.
      EXPECT_EQ(ix.building_level[f][kBarracks], records[g].level);
      EXPECT_EQ(ix.building_level[f][kThievesGulid], records[g + 1].level);
      EXPECT_EQ(ix.building_level[f][kMageTower], records[g + 3].level);
      EXPECT_EQ(ix.building_level[f][kFourthBuilding], records[g + 2].level);
      EXPECT_EQ(ix.building_training[f][kBarracks], records[g].training);
      EXPECT_EQ(ix.building_training[f][kThievesGulid], records[g + 1].training);
      EXPECT_EQ(ix.building_training[f][kMageTower], records[g + 3].training);
    }
    // Finding "LS_SPR" is told as LS_MAP, with no "searching" before it, as its few possible
    // places are looked at directly. Dots are left out here because their number depends on the
    // offsets.
    const std::vector<std::string> told = {"found LS_MAP",     "searching LS_USE", "found LS_USE", "searching LS_PLR",
                                           "found LS_PLR",     "searching LS_REG", "found LS_REG"};
    std::vector<std::string> without_dots = progress.events;
    std::erase(without_dots, ".");
    EXPECT_EQ(without_dots, told);
  }
}

TEST_F(StructureCheckTest, EachFailureSaysWhy) {
  savegen::Layout layout;
  const auto good = Generated(layout);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    StructureFault fault;
  };
  // Spoils one byte of a copy, so good stays whole for the next case. The cases hit a first, a
  // fourth and a last letter: a tag must match in full.
  auto without = [&](Offset at) {
    auto b = good;
    b[static_cast<std::size_t>(at)] = '#';
    return b;
  };
  // In a save of variant 2 the scan starts at "LS_SPR", at 0x30024. Keeping 0x30029 bytes leaves
  // five of its six letters, one byte too few.
  const Case cases[] = {
      {"no LS_SPR", without(layout.spr), StructureFault::NoMap},
      {"shorter than the map", std::vector<std::uint8_t>(good.begin(), good.begin() + 0x30029), StructureFault::NoMap},
      {"no LS_USE", without(layout.use), StructureFault::NoSections},
      {"no LS_PLR", without(layout.plr + 3), StructureFault::NoSections},
      {"no LS_REG", without(layout.reg + 5), StructureFault::NoSections},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Check(c.bytes));
    // ASSERT, since error() may be read only when the outcome holds no index.
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error(), c.fault);
  }
}

TEST_F(StructureCheckTest, TheFirstPlaceOfLsSprWins) {
  savegen::Layout layout;
  auto bytes = Generated(layout, 3);
  // The tag of variant 3 stays in its own place, so the save now has "LS_SPR" at two of them and
  // the result shows which is looked at first.
  Put(bytes, kSprOffsetVariant2, "LS_SPR");
  ASSERT_TRUE(Check(bytes));
  EXPECT_EQ(index.format_variant, 2);
  EXPECT_EQ(index.spr_tag, kSprOffsetVariant2);
}

TEST_F(StructureCheckTest, BuildingRecordsCloserThan111BytesAreSkipped) {
  for (const Offset gap : {110, 111}) {
    SCOPED_TRACE("gap " + std::to_string(gap));
    savegen::Layout layout;
    auto bytes = Generated(layout);
    // Measured from mark to mark. At 110 the planted record is passed over and the real second
    // record keeps its place; at 111 it is taken, and the real records after it move on by one.
    // That is why only this one entry is compared.
    const Offset fake = layout.building_tags[0] + gap;
    bytes[static_cast<std::size_t>(fake)] = 'D';
    bytes[static_cast<std::size_t>(fake + 1)] = 0;
    bytes[static_cast<std::size_t>(fake - 7)] = 2;
    ASSERT_TRUE(Check(bytes));
    // Taken, it becomes the Thieves Gulid of the first group.
    const Offset expected = gap == 111 ? fake + building_layout::kLevelAt : layout.building_fields[1].level;
    EXPECT_EQ(index.building_level[0][kThievesGulid], expected);
  }
}

TEST_F(StructureCheckTest, OnlyRealRecordsBeforeLsUseAreIndexed) {
  savegen::Layout layout;
  auto bytes = Generated(layout);
  // A 0xFC without its end marker before the first city: not a record, and it
  // does not use up one of the eight places.
  bytes[static_cast<std::size_t>(layout.cities[0] - 100)] = 0xFC;
  // A whole city record of faith 0 after "LS_USE" is never seen.
  const Offset late = layout.use + 10;
  // The end mark of the late record lies kEndMarkAt bytes past its mark, so the vector is sized to
  // reach well beyond the last tag before that byte is written. New bytes are 1, which marks
  // nothing.
  bytes.resize(static_cast<std::size_t>(layout.reg + 2000), 1);
  bytes[static_cast<std::size_t>(late)] = 0xFC;
  bytes[static_cast<std::size_t>(late + city_layout::kFaithAt)] = 0;
  bytes[static_cast<std::size_t>(late + city_layout::kEndMarkAt)] = city_layout::kEndMark;
  ASSERT_TRUE(Check(bytes));
  for (int f = 0; f < 8; ++f) EXPECT_EQ(index.city_record[f], layout.cities[f]) << "faith number " << f;
}

TEST_F(StructureCheckTest, MissingRecordsLeaveTheirEntriesNone) {
  auto spec = savegen::DefaultSpec(2);
  spec.cities.pop_back();                 // no city of faith number 7
  spec.cities[0].faith_number = 9;        // above 7: not indexed
  spec.building_groups.pop_back();        // 28 building records
  savegen::Layout layout;
  ASSERT_TRUE(Check(savegen::Build(spec, &layout)));
  const RecordIndex& ix = index;
  // Entry 0 is empty although the first city is still in the file: the entry follows the faith
  // number in the record, not the order of the records.
  EXPECT_FALSE(ix.city_record[0]);
  EXPECT_FALSE(ix.city_record[7]);
  EXPECT_TRUE(ix.city_record[1]);
  EXPECT_FALSE(ix.building_level[7][kBarracks]);
  // The seventh group has no following record for its Mage Tower training.
  EXPECT_EQ(ix.building_level[6][kMageTower], layout.building_fields[27].level);
  EXPECT_FALSE(ix.building_training[6][kMageTower]);
  // Record 23 = 4 * 5 + 3 is the Mage Tower of the sixth group. Record 24 follows it, so its
  // training is known, unlike that of record 27, the last one.
  EXPECT_EQ(ix.building_training[5][kMageTower], layout.building_fields[23].training);
}

TEST_F(StructureCheckTest, ASecondFileKeepsNothingOfTheFirst) {
  savegen::Layout layout;
  ASSERT_TRUE(Check(Generated(layout)));
  auto spec = savegen::DefaultSpec(4);
  // With no records in the second save, any entry that is set afterwards can only come from the
  // first.
  spec.cities.clear();
  spec.building_groups.clear();
  ASSERT_TRUE(Check(savegen::Build(spec)));
  EXPECT_EQ(index.format_variant, 4);
  for (int f = 0; f < 8; ++f) EXPECT_FALSE(index.city_record[f]);
  for (const auto& levels : index.building_level) EXPECT_FALSE(levels[kBarracks]);
}

TEST_F(StructureCheckTest, ADotAtEveryFiftyThousandthOffset) {
  auto spec = savegen::DefaultSpec(2);
  spec.min_size = 1 << 20;
  savegen::Layout layout;
  const auto bytes = savegen::Build(spec, &layout);
  ASSERT_TRUE(Check(bytes));
  // The LS_USE search starts at 0x30024 = 196644, so its first dot is at
  // offset 199999; the later searches start where the one before ended.
  const auto use_dots = (layout.use + 1) / 50000 - 3;
  // Subtracts use / 50000 without the + 1, because this search starts on the tag just found and
  // tells a dot due there again. With LS_USE at 249999, that dot counts in use_dots and once more
  // here, as 249999 / 50000 is 4 and not 5.
  const auto plr_dots = (layout.plr + 1) / 50000 - layout.use / 50000;
  const auto reg_dots = (layout.reg + 1) / 50000 - layout.plr / 50000;
  const auto at = [&](const char* event) {
    return std::find(progress.events.begin(), progress.events.end(), event) - progress.events.begin();
  };
  // The distance between the two events less one is the number of events between them, which are
  // the dots of that search.
  EXPECT_EQ(at("found LS_USE") - at("searching LS_USE") - 1, use_dots);
  EXPECT_EQ(at("found LS_PLR") - at("searching LS_PLR") - 1, plr_dots);
  EXPECT_EQ(at("found LS_REG") - at("searching LS_REG") - 1, reg_dots);
  // Keeps the test from passing on a save so short that there are hardly any dots to count.
  EXPECT_GT(use_dots, 10);
}

TEST_F(StructureCheckTest, NoDotBeforeOffset199999) {
  auto spec = savegen::DefaultSpec(2);
  spec.cities.clear();
  spec.building_groups.clear();
  spec.characters.clear();
  savegen::Layout layout;
  const auto bytes = savegen::Build(spec, &layout);
  // Checks the premise first: if the emptied save still reached that offset, a dot would be right
  // and the test would prove nothing.
  ASSERT_LT(layout.use, 199999);
  ASSERT_TRUE(Check(bytes));
  EXPECT_EQ(progress.Dots(), 0);
}

}  // namespace
}  // namespace faithedit
