// What only a POSIX system makes: a fifo where a save file was, a file its
// mode keeps from being written, and the dot names that hide a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "savefile/platform.h"
#include "savefile/save_file.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;

TEST(PosixFiles, AFifoAndAFileThatMayNotBeWrittenAreNotOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  WriteAll(dir.File("ro"), {1, 2, 3});
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0400), 0);
  SaveFile f;
  EXPECT_EQ(f.Open(dir.File("fifo")), "Not an ordinary file");  // refused without blocking
  // root may write any file.
  if (::geteuid() != 0) {
    EXPECT_EQ(f.Open(dir.File("ro")), "Permission denied");
  }
  EXPECT_FALSE(f.IsOpen());
}

TEST(PosixFiles, AFileReplacedByOneRenameIsSeenBeforeWriting) {
  TempDir dir;
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(1000, 9));
  SaveFile f;
  ASSERT_EQ(f.Open(dir.File("f")), "");
  WriteAll(dir.File("f.new"), std::vector<std::uint8_t>(1000, 9));
  std::filesystem::rename(dir.File("f.new"), dir.File("f"));
  EXPECT_THROW(f.BeginChange(), FileChangedElsewhere);
}

TEST(PosixFiles, ADotNameIsHidden) {
  TempDir dir;
  WriteAll(dir.File(".dot"), {1});
  WriteAll(dir.File("shown"), {1});
  std::vector<FolderEntry> entries = ListFolder(dir.path().string());
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, ".dot");
  EXPECT_TRUE(entries[0].hidden);
  EXPECT_EQ(entries[1].name, "shown");
  EXPECT_FALSE(entries[1].hidden);
}

TEST(PosixFiles, NamesAreShownAsTheirBytes) {
  EXPECT_EQ(DisplayName("/x/\xE9t\xE9.SAV"), "/x/\xE9t\xE9.SAV");
  EXPECT_EQ(kPathSeparator, '/');
  EXPECT_FALSE(IsPathSeparator('\\'));
}

}  // namespace
}  // namespace faithedit
