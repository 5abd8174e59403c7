// The restore of a copy, which compares the save and the copy span by span
// and joins the bytes that differ a few equal bytes apart into one run.
#include "savefile/restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/savefile_support.h"

namespace faithedit {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// Whatever differs, the save ends as the copy: the bytes of the runs, those
// between the runs joined and those that end them are each the copy's.
TEST(RestoreFromCopy, AnyPatternOfDifferencesEndsAsTheCopy) {
  constexpr std::size_t kBlock = SaveFile::kBlockSize;
  constexpr std::size_t kLength = 3 * kBlock + 100;
  struct Case {
    const char* name;
    std::function<bool(std::size_t)> differs;
    std::size_t copy_length;
  };
  // One differing byte after another with 1, 2, ... equal bytes between
  // them, to past the widest gap that is joined, and again.
  std::vector<bool> widening(kLength);
  for (std::size_t at = 0, gap = 1; at < kLength; at += 1 + gap, gap = gap % (kRunGap + 2) + 1) widening[at] = true;
  const auto widening_gaps = [&widening](std::size_t at) { return static_cast<bool>(widening[at]); };
  const Case cases[] = {
      {"every other byte", [](std::size_t at) { return at % 2 == 0; }, kLength},
      {"gaps of every width", widening_gaps, kLength},
      {"the bytes around each block's end",
       [](std::size_t at) { return at % kBlock + 3 >= kBlock || at % kBlock < 3; }, kLength},
      {"none", [](std::size_t) { return false; }, kLength},
      {"every third byte of a longer copy", [](std::size_t at) { return at % 3 == 0; }, kLength + kBlock / 2},
      {"every other byte of a shorter copy", [](std::size_t at) { return at % 2 == 1; }, kLength - kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.File("SAVEGAME") + kPathSeparator;
    std::filesystem::create_directory(folder);
    std::vector<std::uint8_t> save_bytes(kLength), copy_bytes(c.copy_length);
    for (std::size_t i = 0; i < kLength; ++i) save_bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Beyond the save's end the copy holds zeros as well, which a file grown
    // by its length also reads.
    for (std::size_t i = 0; i < c.copy_length; ++i)
      copy_bytes[i] = i >= kLength ? static_cast<std::uint8_t>(i % 2 * i)
                                   : static_cast<std::uint8_t>(save_bytes[i] ^ (c.differs(i) ? 0x55 : 0));
    WriteAll(folder + "GAME1.SAV", save_bytes);
    WriteAll(dir.File("copy"), copy_bytes);
    SaveFile file, copy;
    ASSERT_TRUE(file.Open(folder + "GAME1.SAV"));
    ASSERT_TRUE(copy.Open(dir.File("copy"), Access::ReadOnly));
    SafetyNet net(BackupPlaceOf(folder), "GAME1.SAV");
    file.Protect(net);
    RestoreFromCopy(file, net, copy);
    EXPECT_EQ(ReadAll(folder + "GAME1.SAV"), copy_bytes);
  }
}

}  // namespace
}  // namespace faithedit
