#include "savefile/structure_check.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;

class StructureCheckTest : public ::testing::Test {
 protected:
  // Writes bytes as a save file, opens it and runs the check.
  bool Check(const std::vector<std::uint8_t>& bytes) {
    WriteAll(dir.File("save"), bytes);
    EXPECT_EQ(s.File.Open(dir.File("save")), "");
    return CheckStructure(s);
  }
  static std::vector<std::uint8_t> Generated(savegen::Layout& layout, int variant = 2) {
    return savegen::Build(savegen::DefaultSpec(variant), &layout);
  }
  static void Put(std::vector<std::uint8_t>& bytes, Offset at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(text[i]);
  }

  TempDir dir;
  ScriptedTerminal term;
  Session s{term};
};

TEST_F(StructureCheckTest, IndexesTheThreeVariants) {
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    savegen::Layout layout;
    ASSERT_TRUE(Check(Generated(layout, variant)));
    const RecordIndex& ix = s.Index;
    EXPECT_EQ(ix.FormatVariant, variant);
    EXPECT_EQ(ix.SprTagOffset, layout.spr);
    EXPECT_EQ(ix.UseTagOffset, layout.use);
    EXPECT_EQ(ix.PlrTagOffset, layout.plr);
    EXPECT_EQ(ix.RegTagOffset, layout.reg);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(ix.CityRecordOffset[f], layout.cities[f]) << "faith number " << f;
    const auto& T = layout.building_tags;
    ASSERT_EQ(T.size(), 32u);
    for (int q = 1; q <= 8; ++q) {
      SCOPED_TRACE("faith index " + std::to_string(q));
      const std::size_t g = 4 * (q - 1);  // the default groups are in faith order
      EXPECT_EQ(ix.BuildingLevelOffset[q][1], T[g] + 20);
      EXPECT_EQ(ix.BuildingLevelOffset[q][2], T[g + 1] + 20);
      EXPECT_EQ(ix.BuildingLevelOffset[q][3], T[g + 3] + 20);
      EXPECT_EQ(ix.BuildingLevelOffset[q][4], T[g + 2] + 20);
      EXPECT_EQ(ix.BuildingTrainingOffset[q][1], T[g + 1] - 31);
      EXPECT_EQ(ix.BuildingTrainingOffset[q][2], T[g + 2] - 31);
      EXPECT_EQ(ix.BuildingTrainingOffset[q][3], q < 8 ? T[g + 4] - 31 : T[31] + 81);
    }
    EXPECT_EQ(s.grid.RowText(23).substr(0, 13), "LS_REG found.");
  }
}

TEST_F(StructureCheckTest, EachFailureShowsItsMessage) {
  savegen::Layout layout;
  const auto good = Generated(layout);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int message_row;
    const char* message;
  };
  auto without = [&](Offset at) {
    auto b = good;
    b[static_cast<std::size_t>(at)] = '#';
    return b;
  };
  const Case cases[] = {
      {"no LS_SPR", without(layout.spr), 23, "Map could not be found."},
      {"shorter than the map", std::vector<std::uint8_t>(good.begin(), good.begin() + 0x30029), 23,
       "Map could not be found."},
      {"no LS_USE", without(layout.use), 22, "File does not have correct structure."},
      {"no LS_PLR", without(layout.plr + 3), 22, "File does not have correct structure."},
      {"no LS_REG", without(layout.reg + 5), 22, "File does not have correct structure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term.Push(Key::Char(' '));
    EXPECT_FALSE(Check(c.bytes));
    EXPECT_EQ(term.KeysLeft(), 0u) << "waits for one key";
    const std::string row = s.grid.RowText(c.message_row);
    EXPECT_EQ(row.substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(s.grid.RowText(c.message_row + 1).substr(0, 25), "Press any key to continue");
  }
}

TEST_F(StructureCheckTest, TheFirstPlaceOfLsSprWins) {
  savegen::Layout layout;
  auto bytes = Generated(layout, 3);
  Put(bytes, kSprOffsetVariant2, "LS_SPR");
  ASSERT_TRUE(Check(bytes));
  EXPECT_EQ(s.Index.FormatVariant, 2);
  EXPECT_EQ(s.Index.SprTagOffset, kSprOffsetVariant2);
}

TEST_F(StructureCheckTest, BuildingRecordsCloserThan111BytesAreSkipped) {
  for (const Offset gap : {110, 111}) {
    SCOPED_TRACE("gap " + std::to_string(gap));
    savegen::Layout layout;
    auto bytes = Generated(layout);
    const Offset fake = layout.building_tags[0] + gap;
    bytes[static_cast<std::size_t>(fake)] = 'D';
    bytes[static_cast<std::size_t>(fake + 1)] = 0;
    bytes[static_cast<std::size_t>(fake - 7)] = 2;
    ASSERT_TRUE(Check(bytes));
    // Taken, it becomes the Thieves Gulid of the first group.
    const Offset expected = gap == 111 ? fake + 20 : layout.building_tags[1] + 20;
    EXPECT_EQ(s.Index.BuildingLevelOffset[1][2], expected);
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
  bytes.resize(static_cast<std::size_t>(layout.reg + 2000), 1);
  bytes[static_cast<std::size_t>(late)] = 0xFC;
  bytes[static_cast<std::size_t>(late + 48)] = 0;
  bytes[static_cast<std::size_t>(late + 764)] = 4;
  ASSERT_TRUE(Check(bytes));
  for (int f = 0; f < 8; ++f) EXPECT_EQ(s.Index.CityRecordOffset[f], layout.cities[f]) << "faith number " << f;
}

TEST_F(StructureCheckTest, MissingRecordsLeaveTheirEntriesNone) {
  auto spec = savegen::DefaultSpec(2);
  spec.cities.pop_back();                 // no city of faith number 7
  spec.cities[0].faith_number = 9;        // above 7: not indexed
  spec.building_groups.pop_back();        // 28 building records
  savegen::Layout layout;
  ASSERT_TRUE(Check(savegen::Build(spec, &layout)));
  const RecordIndex& ix = s.Index;
  EXPECT_FALSE(ix.CityRecordOffset[0]);
  EXPECT_FALSE(ix.CityRecordOffset[7]);
  EXPECT_TRUE(ix.CityRecordOffset[1]);
  EXPECT_FALSE(ix.BuildingLevelOffset[8][1]);
  // Group 7 has no following record for its Mage Tower training.
  EXPECT_EQ(ix.BuildingLevelOffset[7][3], layout.building_tags[27] + 20);
  EXPECT_FALSE(ix.BuildingTrainingOffset[7][3]);
  EXPECT_EQ(ix.BuildingTrainingOffset[6][3], layout.building_tags[24] - 31);
}

TEST_F(StructureCheckTest, ASecondFileKeepsNothingOfTheFirst) {
  savegen::Layout layout;
  ASSERT_TRUE(Check(Generated(layout)));
  auto spec = savegen::DefaultSpec(4);
  spec.cities.clear();
  spec.building_groups.clear();
  ASSERT_TRUE(Check(savegen::Build(spec)));
  EXPECT_EQ(s.Index.FormatVariant, 4);
  for (int f = 0; f < 8; ++f) EXPECT_FALSE(s.Index.CityRecordOffset[f]);
  for (int q = 1; q <= 8; ++q) EXPECT_FALSE(s.Index.BuildingLevelOffset[q][1]);
}

TEST_F(StructureCheckTest, ProgressDotsArePaintedAsTheyAppear) {
  auto spec = savegen::DefaultSpec(2);
  spec.min_size = 1 << 20;
  savegen::Layout layout;
  const auto bytes = savegen::Build(spec, &layout);
  std::vector<std::string> progress;
  term.on_show = [&](const Grid& g) {
    const std::string row = g.RowText(24);
    if (row.rfind("Searching for LS_USE", 0) == 0) progress.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  };
  ASSERT_TRUE(Check(bytes));
  const std::size_t dots = static_cast<std::size_t>((layout.use + 1) / 50000 - 3);
  ASSERT_EQ(progress.size(), dots);
  EXPECT_EQ(progress.front(), "Searching for LS_USE.");
  EXPECT_EQ(progress.back(), "Searching for LS_USE" + std::string(std::min<std::size_t>(dots, 60), '.'));
}

TEST_F(StructureCheckTest, NoDotBeforeOffset199999) {
  auto spec = savegen::DefaultSpec(2);
  spec.cities.clear();
  spec.building_groups.clear();
  spec.characters.clear();
  savegen::Layout layout;
  const auto bytes = savegen::Build(spec, &layout);
  ASSERT_LT(layout.use, 199999);
  int dotted = 0;
  term.on_show = [&](const Grid& g) { dotted += g.RowText(24).find('.') != std::string::npos; };
  ASSERT_TRUE(Check(bytes));
  EXPECT_EQ(dotted, 0);
}

}  // namespace
}  // namespace faithedit
