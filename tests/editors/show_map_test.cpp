/*
 * Checks the road that makes a save's map visible, from the keys typed at its question to the
 * bytes left on disk. Each test builds a save in memory, opens it as a file, queues the keys and
 * only then calls FollowRoad, which takes them from the scripted terminal while it runs. The file
 * is then read back and compared with the built bytes. The fixture's tests run for variants 2, 3
 * and 4, and one more test pins fixed offsets for variant 3.
 */
#include "editors/show_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

using testing::ChangedOffsets;
using testing::GridRecordingTerminal;
using testing::OpenChecked;
using testing::ReadAll;
using testing::TempDir;

class ShowMapTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    original = savegen::Build(savegen::DefaultSpec(GetParam()));
    index = OpenChecked(file, dir.File("save"), original);
  }
  std::vector<std::uint8_t> OnDisk() const { return ReadAll(dir.File("save")); }

  TempDir dir;
  // The save as built; no test changes it, so it stands for the file before the road.
  std::vector<std::uint8_t> original;
  GridRecordingTerminal term;
  Screen screen{term};
  SaveFile file;
  RecordIndex index;
  const Tables tables = BuildTables();
};

TEST_P(ShowMapTest, NoWritesNothing) {
  // The x answers nothing and the road waits again, hence two key waits and two recorded grids.
  term.PushText("xn");
  FollowRoad({screen, file, index, tables, "GAME1.SAV"}, kShowMapRoad);
  EXPECT_EQ(OnDisk(), original);
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_EQ(term.grids.size(), 2u);
  EXPECT_EQ(term.grids[0].RowText(22).substr(0, 42), "Do you want to make the map visible? (Y/N)");
  EXPECT_EQ(screen.grid().RowText(22), std::string(80, ' ')) << "the question is cleared";
}

TEST_P(ShowMapTest, YesMarksTheFirstByteOfEveryCell) {
  std::vector<std::string> shown;  // row 22 at every show while the map is written
  term.on_show = [&](const Grid& g) { shown.push_back(g.RowText(22)); };
  term.PushText("y ");
  FollowRoad({screen, file, index, tables, "GAME1.SAV"}, kShowMapRoad);
  EXPECT_EQ(shown, std::vector<std::string>{"Making changes." + std::string(65, ' ')});
  const auto after = OnDisk();
  // The map is the 65536 bytes that end at the tag: 16384 cells of 4 bytes.
  const Offset first = *index.spr_tag - 65536;
  std::vector<std::int64_t> expected;
  for (Offset at = first; at < *index.spr_tag; at += 4)
    if (original[static_cast<std::size_t>(at)] != 255) expected.push_back(at);
  // A cell that already began with 255 is no difference, so only the loop below covers it.
  EXPECT_EQ(ChangedOffsets(original, after), expected);
  for (Offset at = first; at < *index.spr_tag; at += 4) ASSERT_EQ(after[static_cast<std::size_t>(at)], 255);
  EXPECT_EQ(screen.grid().RowText(22).substr(0, 19), "Map is now visible.");
  EXPECT_EQ(screen.grid().RowText(23).substr(0, 25), "Press any key to continue");

  // A second run over a map already marked must leave the file as it is.
  term.PushText("Y ");
  FollowRoad({screen, file, index, tables, "GAME1.SAV"}, kShowMapRoad);
  EXPECT_EQ(OnDisk(), after);
}

INSTANTIATE_TEST_SUITE_P(Variants, ShowMapTest, ::testing::Values(2, 3, 4));

TEST(ShowMapBytes, VariantThreeWritesFrom0x200DCTo0x300D8) {
  TempDir dir;
  auto bytes = savegen::Build(savegen::DefaultSpec(3));
  ScriptedTerminal term;
  Screen screen(term);
  SaveFile file;
  const RecordIndex index = OpenChecked(file, dir.File("save"), bytes);
  const Tables tables = BuildTables();
  term.PushText("Y ");
  FollowRoad({screen, file, index, tables, "GAME1.SAV"}, kShowMapRoad);
  const auto after = ReadAll(dir.File("save"));
  // The first cell; the last starts 4 * 16383 = 0xFFFC bytes later, at 0x300D8.
  EXPECT_EQ(after[0x200DC], 255);
  EXPECT_EQ(after[0x300D8], 255);
  // One cell's width before the map, where a loop begun a step early would write.
  EXPECT_EQ(after[0x200D8], bytes[0x200D8]);
  for (Offset at : {0x200DD, 0x200DE, 0x200DF, 0x300D9}) EXPECT_EQ(after[at], bytes[at]) << at;
}

}  // namespace
}  // namespace faithedit
