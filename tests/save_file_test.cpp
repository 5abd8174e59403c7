/*
 * Tests byte access to a save through SaveFile against real files in a temporary directory. Most
 * tests write a file, open it and compare what SaveFile reads with the bytes known to be there, or
 * read the file back separately to see what a write did. Open reports failure as a non-empty text,
 * while WriteByte and Sync throw FileError. Reads do neither: where there is no byte to read they
 * give 0.
 */
#include "savefile/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "test_support.h"

namespace faithedit {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  // The fixed seed gives the same bytes on every run, which the check of offset 70000 below relies
  // on.
  std::mt19937 rng(7);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

TEST(SaveFile, ReadsEveryByteAndZeroAtAndBeyondTheEnd) {
  TempDir dir;
  // Several cache blocks, so reads in random order evict and reload them.
  const auto bytes = Pattern(5 * SaveFile::kBlockSize + 123);
  WriteAll(dir.File("f"), bytes);
  SaveFile f;
  ASSERT_EQ(f.Open(dir.File("f")), "");
  ASSERT_EQ(f.FileLength(), static_cast<Offset>(bytes.size()));
  std::mt19937 rng(1);
  for (int i = 0; i < 20000; ++i) {
    const Offset at = static_cast<Offset>(rng() % bytes.size());
    ASSERT_EQ(f.ReadByte(at), bytes[static_cast<std::size_t>(at)]) << "offset " << at;
  }
  const Offset len = f.FileLength();
  EXPECT_EQ(f.ReadByte(len - 1), bytes.back());
  EXPECT_EQ(f.ReadByte(len), 0);
  EXPECT_EQ(f.ReadByte(len + 100000), 0);
  // A tag is six bytes; the three past the end read as zeros and still count in the string's
  // length.
  EXPECT_EQ(f.ReadTag(len - 3), std::string({char(bytes[bytes.size() - 3]), char(bytes[bytes.size() - 2]),
                                             char(bytes.back()), 0, 0, 0}));
}

TEST(SaveFile, WritesReachTheFileAtOnceAndTheCacheAgrees) {
  TempDir dir;
  WriteAll(dir.File("f"), Pattern(200000));
  SaveFile f;
  ASSERT_EQ(f.Open(dir.File("f")), "");
  // Without this read the later one could come from the disk and would not show a stale cache.
  EXPECT_NE(f.ReadByte(70000), 0x30);  // the block is cached now
  f.WriteByte(70000, 0x30);
  f.WriteByte(70001, 0x75);
  // Low byte first: 0x30 + 256 * 0x75 = 48 + 29952 = 30000.
  EXPECT_EQ(f.ReadByte(70000) + 256 * f.ReadByte(70001), 30000);
  const auto on_disk = ReadAll(dir.File("f"));
  EXPECT_EQ(on_disk[70000], 0x30);
  EXPECT_EQ(on_disk[70001], 0x75);
  EXPECT_EQ(on_disk.size(), 200000u);
  f.Sync();
}

TEST(SaveFile, AFileCutShortByAnotherProgramReadsAsZeros) {
  TempDir dir;
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(1000, 9));
  SaveFile f;
  ASSERT_EQ(f.Open(dir.File("f")), "");
  // The cut comes after Open, so offset 500 was inside the file when it was opened.
  ASSERT_EQ(::truncate(dir.File("f").c_str(), 10), 0);
  EXPECT_EQ(f.ReadByte(5), 9);
  EXPECT_EQ(f.ReadByte(500), 0);
}

TEST(SaveFile, OpensOnlyOrdinaryFilesForReadingAndWriting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "sub");
  WriteAll(dir.File("ro"), {1, 2, 3});
  ::chmod(dir.File("ro").c_str(), 0400);
  SaveFile f;
  EXPECT_NE(f.Open(dir.File("missing")), "");
  EXPECT_NE(f.Open(dir.File("fifo")), "");  // refused without blocking
  EXPECT_NE(f.Open(dir.File("sub")), "");
  // Root may open the file for writing whatever its mode bits say, so the refusal can only be
  // expected of other users.
  if (::geteuid() != 0) {
    EXPECT_NE(f.Open(dir.File("ro")), "");
  }
  // One object took all the refused opens, and none of them may leave it open.
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.ReadByte(0), 0);
}

TEST(SaveFile, FailuresAreNeverTakenForSuccess) {
  SaveFile f;
  EXPECT_THROW(f.WriteByte(0, 1), FileError);
  EXPECT_THROW(f.Sync(), FileError);
}

}  // namespace
}  // namespace faithedit
