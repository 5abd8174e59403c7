// What the file code takes from the system, alike on every platform: the
// errors it tells apart, the end of a file, a folder's sync, a replacing
// rename, the listing and the kinds of paths.
#include "savefile/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "savefile/save_file.h"
#include "support/savefile_support.h"

namespace faithedit {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

FileCalls& System() { return FileCalls::System(); }

TEST(FileCalls, FailuresGiveTheErrorsTheFileCodeTellsApart) {
  TempDir dir;
  WriteAll(dir.File("file"), {1});
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    const char* name;
    bool (*fails)(const TempDir& dir);
    int error;
  };
  const Case cases[] = {
      {"open a missing file",
       [](const TempDir& d) { return System().Open(d.File("missing"), OpenMode::Read) == kNoFile; }, kErrorNotFound},
      // As the journal is looked for where a file stands in the way of the
      // backups folder.
      {"open through a file",
       [](const TempDir& d) { return System().Open(d.File("file/journal"), OpenMode::Read) == kNoFile; },
       kErrorNotFolder},
      {"unlink a missing file", [](const TempDir& d) { return System().Unlink(d.File("missing")) != 0; },
       kErrorNotFound},
      {"make a folder that is there", [](const TempDir& d) { return System().Mkdir(d.File("folder")) != 0; },
       kErrorExists},
      {"make a folder where a file is", [](const TempDir& d) { return System().Mkdir(d.File("file")) != 0; },
       kErrorExists},
      {"rename a missing file",
       [](const TempDir& d) { return System().Rename(d.File("missing"), d.File("file")) != 0; }, kErrorNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastFileError(0);
    EXPECT_TRUE(c.fails(dir));
    EXPECT_EQ(LastFileError(), c.error) << FileErrorText(LastFileError());
  }
}

TEST(FileCalls, ReadsAtAndPastTheEndGiveNothingAndNoError) {
  TempDir dir;
  WriteAll(dir.File("f"), {1, 2, 3});
  const FileHandle file = System().Open(dir.File("f"), OpenMode::Read);
  ASSERT_NE(file, kNoFile);
  std::uint8_t buf[8] = {};
  EXPECT_EQ(System().Pread(file, buf, sizeof buf, 1), 2);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 3);
  EXPECT_EQ(System().Pread(file, buf, sizeof buf, 3), 0);
  EXPECT_EQ(System().Pread(file, buf, sizeof buf, 1000), 0);
  CloseFile(file);
}

TEST(FileCalls, WritesLandAtTheirOffsetAndSetTheLength) {
  TempDir dir;
  const FileHandle file = System().Open(dir.File("f"), OpenMode::CreateNew);
  ASSERT_NE(file, kNoFile);
  const std::uint8_t bytes[] = {7, 8};
  EXPECT_EQ(System().Pwrite(file, bytes, 2, 3), 2);
  EXPECT_EQ(System().Pwrite(file, bytes, 1, 0), 1);
  EXPECT_EQ(System().Fsync(file), 0);
  EXPECT_EQ(ReadAll(dir.File("f")), (std::vector<std::uint8_t>{7, 0, 0, 7, 8}));
  EXPECT_EQ(System().Ftruncate(file, 2), 0);
  EXPECT_EQ(ReadAll(dir.File("f")), (std::vector<std::uint8_t>{7, 0}));
  CloseFile(file);
}

// A file made anew is never one that was there: a copy left half made, a
// dot name included, or a folder.
TEST(FileCalls, CreatingANewFileOverAnythingFailsAndLeavesItAsItIs) {
  TempDir dir;
  WriteAll(dir.File("f"), {1, 2, 3});
  WriteAll(dir.File(".f.copying"), {4});
  std::filesystem::create_directory(dir.path() / "folder");
  for (const char* name : {"f", ".f.copying", "folder"}) {
    SCOPED_TRACE(name);
    SetLastFileError(0);
    EXPECT_EQ(System().Open(dir.File(name), OpenMode::CreateNew), kNoFile);
    EXPECT_EQ(LastFileError(), kErrorExists) << FileErrorText(LastFileError());
  }
  EXPECT_EQ(ReadAll(dir.File("f")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadAll(dir.File(".f.copying")), std::vector<std::uint8_t>{4});
  EXPECT_EQ(KindOf(dir.File("folder")), PathKind::Folder);
}

// Room is made before a change grows the file, of any size against the
// file's own: its length and bytes stay as they are.
TEST(FileCalls, ReservingRoomLeavesTheLengthAndTheBytes) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
  WriteAll(dir.File("f"), bytes);
  const Expected<OpenedFile> opened = OpenOrdinaryFile(dir.File("f"), true);
  ASSERT_TRUE(opened) << opened.error();
  for (const std::int64_t length : {std::int64_t{0}, std::int64_t{2}, std::int64_t{5}, std::int64_t{1} << 20}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(System().Reserve(opened->handle, length), 0) << FileErrorText(LastFileError());
    EXPECT_EQ(StateOf(opened->handle)->size, 5);
    EXPECT_EQ(ReadAll(dir.File("f")), bytes);
  }
  CloseFile(opened->handle);
  EXPECT_EQ(OrdinaryFileSize(dir.File("f")), 5);
}

TEST(FileCalls, AFolderOpensToBeSyncedAndAFileDoesNot) {
  TempDir dir;
  WriteAll(dir.File("file"), {1});
  const FileHandle folder = System().Open(dir.path().string(), OpenMode::Folder);
  ASSERT_NE(folder, kNoFile);
  EXPECT_EQ(System().Fsync(folder), 0);
  CloseFile(folder);
  EXPECT_EQ(System().Open(dir.File("file"), OpenMode::Folder), kNoFile);
  EXPECT_EQ(System().Open(dir.File("missing"), OpenMode::Folder), kNoFile);
}

TEST(FileCalls, RenameReplacesTheFileThereAndKeepsNoOtherName) {
  TempDir dir;
  WriteAll(dir.File("new"), {1, 2});
  WriteAll(dir.File("old"), {3});
  ASSERT_EQ(System().Rename(dir.File("new"), dir.File("old")), 0);
  EXPECT_EQ(ReadAll(dir.File("old")), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_FALSE(PathExists(dir.File("new")));
}

TEST(FileErrorText, IsTheSystemsReasonToBeShownInsideASentence) {
  for (int error : {kErrorIo, kErrorNoSpace, kErrorNotFound, kErrorNotFolder, kErrorExists, kErrorBadHandle}) {
    const std::string reason = FileErrorText(error);
    SCOPED_TRACE(reason);
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(reason.back(), '.');
    EXPECT_NE(reason.back(), ' ');
    EXPECT_NE(reason.front(), ' ');
  }
}

// Their numbers are no system's error; their texts are their own.
TEST(FileErrorText, TellsTheFileCodesOwnErrors) {
  EXPECT_EQ(FileErrorText(kErrorLink), "Is a link, which faithedit does not follow");
  EXPECT_EQ(FileErrorText(kErrorNotOrdinary), "Not an ordinary file");
  for (int error : {kErrorLink, kErrorNotOrdinary}) {
    for (int system : {kErrorInterrupted, kErrorIo, kErrorNoSpace, kErrorNotFound, kErrorNotFolder, kErrorExists,
                       kErrorBadHandle, kErrorLocked})
      EXPECT_NE(error, system);
  }
  EXPECT_NE(kErrorLink, kErrorNotOrdinary);
}

TEST(Paths, KindsSizesAndStatesOfWhatIsThere) {
  TempDir dir;
  WriteAll(dir.File("file"), {1, 2, 3});
  std::filesystem::create_directory(dir.path() / "folder");
  EXPECT_EQ(KindOf(dir.File("file")), PathKind::OrdinaryFile);
  EXPECT_EQ(KindOf(dir.File("folder")), PathKind::Folder);
  EXPECT_EQ(KindOf(dir.File("missing")), PathKind::Missing);
  EXPECT_TRUE(PathExists(dir.File("file")));
  EXPECT_TRUE(PathExists(dir.File("folder")));
  EXPECT_FALSE(PathExists(dir.File("missing")));
  EXPECT_EQ(OrdinaryFileSize(dir.File("file")), 3);
  EXPECT_EQ(OrdinaryFileSize(dir.File("folder")), std::nullopt);
  EXPECT_EQ(OrdinaryFileSize(dir.File("missing")), std::nullopt);

  // The state of an open file and of its path agree, and tell it from
  // another file of the same size.
  WriteAll(dir.File("other"), {1, 2, 3});
  const Expected<OpenedFile> opened = OpenOrdinaryFile(dir.File("file"), true);
  ASSERT_TRUE(opened);
  const auto [handle, state] = *opened;
  EXPECT_EQ(state.size, 3);
  EXPECT_EQ(StateOf(handle), state);
  EXPECT_EQ(StateAt(dir.File("file")), state);
  const std::optional<FileState> other = StateAt(dir.File("other"));
  ASSERT_TRUE(other);
  EXPECT_NE(other->inode, state.inode);
  EXPECT_EQ(StateAt(dir.File("missing")), std::nullopt);
  CloseFile(handle);
  // Just written, by the clock both systems count from 1970 on.
  const std::int64_t now_s = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_LT(std::abs(state.modified_ns / 1000000000 - now_s), 600) << state.modified_ns;
  EXPECT_LT(std::abs(state.changed_ns / 1000000000 - now_s), 600) << state.changed_ns;
}

// A change of its mode, or on Windows its attributes, writes no byte of the
// file but moves its state. (The system takes a fine-grained time for a
// change once the last one was looked at, as Linux does since 6.13.)
TEST(Paths, AFilesStateMovesWithItsMode) {
  TempDir dir;
  WriteAll(dir.File("file"), {1, 2, 3});
  const std::optional<FileState> before = StateAt(dir.File("file"));
  ASSERT_TRUE(before);
  std::filesystem::permissions(dir.File("file"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const std::optional<FileState> after = StateAt(dir.File("file"));
  std::filesystem::permissions(dir.File("file"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  ASSERT_TRUE(after);
  EXPECT_NE(after->changed_ns, before->changed_ns);
  EXPECT_EQ(after->modified_ns, before->modified_ns);
  EXPECT_EQ(after->size, before->size);
  EXPECT_NE(*after, *before);
}

TEST(Paths, RealPathIsAbsoluteWithTheSystemsSeparator) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "a" / "b");
  const testing::InFolder in(dir.path());
  EXPECT_EQ(RealPath(testing::SystemPath("a/b/..")), dir.File("a"));
  EXPECT_EQ(RealPath(dir.File("a/")), dir.File("a"));
  EXPECT_EQ(RealPath("."), dir.path().string());
  EXPECT_EQ(CurrentFolder(), dir.path().string());
  EXPECT_EQ(RealPath("missing"), std::nullopt);
}

// What each system hides is in posix_files_test.cpp and win32_files_test.cpp.
TEST(ListFolder, GivesEveryEntryButDotAndDotDot) {
  TempDir dir;
  for (const char* name : {"B.SAV", "a.sav"}) WriteAll(dir.File(name), {1});
  std::filesystem::create_directory(dir.path() / "sub");
  for (const std::string& folder : {dir.path().string(), dir.path().string() + kPathSeparator}) {
    SCOPED_TRACE(folder);
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder)) {
      EXPECT_FALSE(entry.hidden) << entry.name;
      names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.SAV", "a.sav", "sub"}));
  }
  EXPECT_TRUE(ListFolder(dir.File("missing")).empty());
}

}  // namespace
}  // namespace faithedit
