#include "savefile/map_reveal.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace faithedit {
namespace {

using testing::ChangedOffsets;
using testing::OpenChecked;
using testing::ReadAll;
using testing::TempDir;

class MapRevealTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    original = savegen::Build(savegen::DefaultSpec(GetParam()));
    OpenChecked(s, dir.File("save"), original);
  }
  std::vector<std::uint8_t> OnDisk() const { return ReadAll(dir.File("save")); }

  TempDir dir;
  std::vector<std::uint8_t> original;
  ScriptedTerminal term;
  Session s{term};
};

TEST_P(MapRevealTest, NoWritesNothing) {
  term.PushText("xn");
  RevealMap(s);
  EXPECT_EQ(OnDisk(), original);
  EXPECT_EQ(term.KeysLeft(), 0u);
}

TEST_P(MapRevealTest, YesMarksTheFirstByteOfEveryCell) {
  term.PushText("y ");
  RevealMap(s);
  const auto after = OnDisk();
  const Offset first = *s.Index.SprTagOffset - 65536;
  std::vector<std::int64_t> expected;
  for (Offset at = first; at < *s.Index.SprTagOffset; at += 4)
    if (original[static_cast<std::size_t>(at)] != 255) expected.push_back(at);
  EXPECT_EQ(ChangedOffsets(original, after), expected);
  for (Offset at = first; at < *s.Index.SprTagOffset; at += 4) ASSERT_EQ(after[static_cast<std::size_t>(at)], 255);
  EXPECT_EQ(s.grid.RowText(22).substr(0, 19), "Map is now visible.");
  EXPECT_EQ(s.grid.RowText(23).substr(0, 25), "Press any key to continue");

  term.PushText("Y ");
  RevealMap(s);
  EXPECT_EQ(OnDisk(), after);
}

INSTANTIATE_TEST_SUITE_P(Variants, MapRevealTest, ::testing::Values(2, 3, 4));

TEST(MapRevealBytes, VariantThreeWritesFrom0x200DCTo0x300D8) {
  TempDir dir;
  auto bytes = savegen::Build(savegen::DefaultSpec(3));
  ScriptedTerminal term;
  Session s(term);
  ASSERT_NO_FATAL_FAILURE(OpenChecked(s, dir.File("save"), bytes));
  term.PushText("Y ");
  RevealMap(s);
  const auto after = ReadAll(dir.File("save"));
  EXPECT_EQ(after[0x200DC], 255);
  EXPECT_EQ(after[0x300D8], 255);
  EXPECT_EQ(after[0x200D8], bytes[0x200D8]);
  for (Offset at : {0x200DD, 0x200DE, 0x200DF, 0x300D9}) EXPECT_EQ(after[at], bytes[at]) << at;
}

}  // namespace
}  // namespace faithedit
