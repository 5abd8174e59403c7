/*
 * Exercises SaveFile on real files, each test working in a TempDir of its own. Most tests put
 * known bytes on disk, open them, act through SaveFile and then compare its answers with the file
 * read back by other means, so a cache that disagrees with the disk shows up. Changes are tried
 * both byte by byte and as a Change handed to Apply, with other writers altering the file in
 * between. System failures are produced by FaultyCalls, which has to be installed with SetCalls
 * before the reads and writes it is meant to spoil.
 */
#include "savefile/save_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/savefile_support.h"

namespace faithedit {
namespace {

using testing::ReadAll;
using testing::RefusalOf;
using testing::TempDir;
using testing::WriteAll;

// The seed is fixed, so a given length yields the same bytes on every run and a failure can be
// repeated.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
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
  ASSERT_TRUE(f.Open(dir.File("f")));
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
  // The tag is six characters, and only three are left in the file, so the other three must be
  // zeros. The initializer list keeps those zeros in the expected string, where a C string would
  // end at the first.
  EXPECT_EQ(f.ReadTag(len - 3), std::string({char(bytes[bytes.size() - 3]), char(bytes[bytes.size() - 2]),
                                             char(bytes.back()), 0, 0, 0}));
}

TEST(SaveFile, WritesReachTheFileAtOnceAndTheCacheAgrees) {
  TempDir dir;
  WriteAll(dir.File("f"), Pattern(200000));
  SaveFile f;
  ASSERT_TRUE(f.Open(dir.File("f")));
  // If the pattern already held 0x30 here, the later checks could pass without any write.
  EXPECT_NE(f.ReadByte(70000), 0x30);  // the block is cached now
  f.WriteByte(70000, 0x30);
  f.WriteByte(70001, 0x75);
  // Low byte first: 0x30 + 256 * 0x75 = 48 + 29952 = 30000.
  EXPECT_EQ(f.ReadByte(70000) + 256 * f.ReadByte(70001), 30000);
  // Read before Sync and with the file still open, so the bytes must have left SaveFile already.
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
  ASSERT_TRUE(f.Open(dir.File("f")));
  // Offset 500 was inside the file when it was opened, so a length remembered from Open does not
  // prove that the byte still exists.
  std::filesystem::resize_file(dir.File("f"), 10);
  EXPECT_EQ(f.ReadByte(5), 9);
  EXPECT_EQ(f.ReadByte(500), 0);
}

// A fifo and a file that may not be written are in posix_files_test.cpp and
// win32_files_test.cpp, as each system makes them.
TEST(SaveFile, OpensOnlyOrdinaryFiles) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  SaveFile f;
  EXPECT_EQ(RefusalOf(f.Open(dir.File("missing"))), FileErrorText(kErrorNotFound));
  EXPECT_FALSE(f.Open(dir.File("sub")));
  EXPECT_FALSE(f.IsOpen());
  // Reading with no file open gives 0 and does not throw, unlike writing.
  EXPECT_EQ(f.ReadByte(0), 0);
}

// Past 4 GiB an offset no longer fits 32 bits: a call that keeps only its low
// half reads and writes near the start of the file.
TEST(SaveFile, OffsetsPast4GiBReachTheirOwnBytes) {
  TempDir dir;
  // This is 4294967306, whose low 32 bits are 10. A truncated offset would therefore land on byte
  // 10, which holds 9 and is checked below.
  constexpr Offset kFar = (Offset{1} << 32) + 10;
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(100, 9));
  std::filesystem::resize_file(dir.File("f"), kFar + 100);  // sparse: no disk is used
  SaveFile f;
  ASSERT_TRUE(f.Open(dir.File("f")));
  EXPECT_EQ(f.FileLength(), kFar + 100);
  f.WriteByte(kFar, 0x5A);
  f.Sync();
  EXPECT_EQ(f.ReadByte(kFar), 0x5A);
  EXPECT_EQ(f.ReadByte(10), 9);
  f.Close();
  std::ifstream in(dir.File("f"), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(kFar));
  EXPECT_EQ(in.get(), 0x5A);
  in.seekg(10);
  EXPECT_EQ(in.get(), 9);
}

TEST(SaveFile, FailuresAreNeverTakenForSuccess) {
  SaveFile f;
  EXPECT_THROW(f.WriteByte(0, 1), FileError);
  EXPECT_THROW(f.Sync(), FileError);
}

TEST(SaveFile, AChangeByAnotherProgramIsSeenBeforeWriting) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  } cases[] = {
      {"truncated", [](const std::string& p) { std::filesystem::resize_file(p, 100); }},
      {"appended", [](const std::string& p) { std::ofstream(p, std::ios::app | std::ios::binary) << 'x'; }},
      {"rewritten in place",
       [](const std::string& p) {
         // Opening for both in and out keeps the contents, so the length stays 1000 and cannot
         // give the change away.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(10);
         f.put('y');
         f.close();
         // Make sure the modification time moves even on a coarse clock.
         std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
       }},
      // Windows replaces no file that is open, so the open one is moved
      // aside first; replaced in one rename in posix_files_test.cpp.
      {"moved aside and replaced",
       [](const std::string& p) {
         // The replacement has the same length as the original, so comparing lengths is not
         // enough.
         testing::WriteAll(p + ".new", std::vector<std::uint8_t>(1000, 5));
         std::filesystem::rename(p, p + ".old");
         std::filesystem::rename(p + ".new", p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteAll(dir.File("f"), std::vector<std::uint8_t>(1000, 9));
    SaveFile f;
    ASSERT_TRUE(f.Open(dir.File("f")));
    f.BeginChange();  // nothing has happened yet
    Change own;
    own.Byte(3, 1);
    f.Apply(own);
    // Apply has altered the file since Open, so the state compared against must have moved along
    // with it, or this call would throw.
    f.BeginChange();  // our own writes are no change by another program
    c.change(dir.File("f"));
    EXPECT_THROW(f.BeginChange(), FileChangedElsewhere);
  }
}

TEST(SaveFile, SixteenBitValuesAreLowByteFirstAndSigned) {
  TempDir dir;
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(100, 0));
  SaveFile f;
  ASSERT_TRUE(f.Open(dir.File("f")));
  Change change;
  change.I16(10, 30000);
  // As 16 bits this is 65536 - 25536 = 40000 = 0x9C40, stored as 40 9C, the same bytes that 40000
  // gives at offset 30.
  change.I16(20, -25536);
  change.I16(30, 40000);  // held in 32 bits: its 16-bit form goes back
  // Only 0xFF of 0x1FF is kept. Byte 41 follows directly, so both end up in one run.
  change.LowByte(40, 0x1FF);
  change.Byte(41, 7);
  f.Apply(change);
  const std::vector<faithedit::Run> expected = {{10, {0x30, 0x75}}, {20, {0x40, 0x9C}}, {30, {0x40, 0x9C}}, {40, {0xFF, 7}}};
  EXPECT_EQ(change.runs(), expected) << "in the order they were added, neighbours joined";
  const auto on_disk = ReadAll(dir.File("f"));
  for (const faithedit::Run& run : expected)
    for (std::size_t i = 0; i < run.bytes.size(); ++i)
      EXPECT_EQ(on_disk[static_cast<std::size_t>(run.offset) + i], run.bytes[i]) << run.offset + i;
  EXPECT_EQ(f.ReadI16(10), 30000);
  EXPECT_EQ(f.ReadI16(20), -25536);
  EXPECT_EQ(f.ReadI16(99), 0) << "the byte past the end reads as 0";
}

TEST(SaveFile, AChangeToAFileChangedElsewhereWritesNothing) {
  TempDir dir;
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(100, 9));
  SaveFile f;
  ASSERT_TRUE(f.Open(dir.File("f")));
  // Offset 3 still lies within the 50 bytes left, so the refusal comes from the change itself and
  // not from a write past the end. Apply must notice without a BeginChange by the caller.
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(50, 9));
  Change change;
  change.Byte(3, 1);
  EXPECT_THROW(f.Apply(change), FileChangedElsewhere);
  EXPECT_EQ(ReadAll(dir.File("f")), std::vector<std::uint8_t>(50, 9));
}

// Fails the chosen call with the chosen result; every other call goes to the
// system.
struct FaultyCalls : FileCalls {
  // Calls are counted from 1, so 0 fails none. The count keeps rising, so just one call fails and
  // a retry gets through.
  int fail_read = 0, fail_write = 0;
  int reads = 0, writes = 0;
  int error = kErrorIo;
  bool short_read = false;
  std::int64_t Pread(FileHandle fd, void* buf, std::size_t n, std::int64_t at) override {
    if (++reads == fail_read) {
      // A short read takes precedence over the error: it succeeds with half the bytes, and error
      // is left for writes.
      if (short_read) return FileCalls::Pread(fd, buf, n / 2, at);
      SetLastFileError(error);
      return -1;
    }
    return FileCalls::Pread(fd, buf, n, at);
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t n, std::int64_t at) override {
    if (++writes == fail_write) {
      SetLastFileError(error);
      return -1;
    }
    return FileCalls::Pwrite(fd, buf, n, at);
  }
};

TEST(SaveFile, InterruptedAndShortCallsAreRetried) {
  TempDir dir;
  const auto bytes = Pattern(100000);
  WriteAll(dir.File("f"), bytes);
  FaultyCalls calls;
  calls.fail_read = 1;
  calls.short_read = true;
  calls.fail_write = 1;
  calls.error = kErrorInterrupted;
  SaveFile f;
  // The counts are read from this same object later, and it is declared before f so that it is
  // destroyed after it.
  f.SetCalls(calls);
  ASSERT_TRUE(f.Open(dir.File("f")));
  // If the rest of a half-filled block were not fetched, offsets in the missing half would not
  // match the pattern.
  for (Offset at : {0, 40000, 65535}) EXPECT_EQ(f.ReadByte(at), bytes[static_cast<std::size_t>(at)]) << at;
  f.WriteByte(7, 0xAB);
  EXPECT_EQ(ReadAll(dir.File("f"))[7], 0xAB);
  // One interrupted call and one retry.
  EXPECT_EQ(calls.writes, 2);
}

TEST(SaveFile, FailedCallsThrowWithTheSystemsReason) {
  TempDir dir;
  WriteAll(dir.File("f"), Pattern(1000));
  FaultyCalls calls;
  // This relies on Open making no Pread, since the first one has to be the one behind ReadByte.
  calls.fail_read = 1;
  calls.fail_write = 1;
  calls.error = kErrorNoSpace;
  SaveFile f;
  f.SetCalls(calls);
  ASSERT_TRUE(f.Open(dir.File("f")));
  try {
    f.ReadByte(1);
    FAIL() << "a failed read returned a byte";
  } catch (const FileError& e) {
    EXPECT_EQ(e.op(), FileError::Op::Read);
    EXPECT_EQ(e.Reason(), FileErrorText(kErrorNoSpace));
  }
  // Only the first Pwrite fails, so retrying on this error would succeed and nothing would be
  // thrown.
  EXPECT_THROW(f.WriteByte(1, 1), FileError);
}

}  // namespace
}  // namespace faithedit
