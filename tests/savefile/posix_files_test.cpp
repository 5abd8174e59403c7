// What only a POSIX system makes: a fifo where a save file was, a file its
// mode keeps from being written, the dot names that hide a file, and a second
// process beside the first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "savefile/platform.h"
#include "savefile/backups.h"
#include "savefile/safety_net.h"
#include "savefile/save_file.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::RefusalOf;
using testing::TempDir;
using testing::WriteAll;

TEST(PosixFiles, AFifoAndAFileThatMayNotBeWrittenAreNotOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  WriteAll(dir.File("ro"), {1, 2, 3});
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0400), 0);
  SaveFile f;
  EXPECT_EQ(RefusalOf(f.Open(dir.File("fifo"))), "Not an ordinary file");  // refused without blocking
  // root may write any file.
  if (::geteuid() != 0) {
    EXPECT_EQ(RefusalOf(f.Open(dir.File("ro"))), "Permission denied");
  }
  EXPECT_FALSE(f.IsOpen());
}

TEST(PosixFiles, AFileReplacedByOneRenameIsSeenBeforeWriting) {
  TempDir dir;
  WriteAll(dir.File("f"), std::vector<std::uint8_t>(1000, 9));
  SaveFile f;
  ASSERT_TRUE(f.Open(dir.File("f")));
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

// Runs a hook before each fsync.
struct SyncHookCalls : FileCalls {
  std::function<void()> before_fsync;
  int Fsync(FileHandle fd) override {
    before_fsync();
    return FileCalls::Fsync(fd);
  }
};

// What a second faithedit does to the save while the first is inside a
// change: 0 when it could neither undo that change nor write.
int SecondProcess(const std::string& save, const BackupPlace& place) {
  SaveFile file;
  if (!file.Open(save)) return 2;
  SafetyNet net(place, "GAME1.SAV");
  try {
    net.Recover(file);
    return 3;
  } catch (const ChangeInProgress&) {
  }
  file.Protect(net);
  Change change;
  change.Byte(1, 1);
  try {
    file.Apply(change);
    return 4;
  } catch (const ChangeInProgress&) {
  }
  return 0;
}

TEST(PosixFiles, ASecondProcessCanNeitherUndoNorWriteAChangeInProgress) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("SAVEGAME"));
  const std::string save = dir.File("SAVEGAME/GAME1.SAV");
  std::vector<std::uint8_t> before(5000, 7);
  WriteAll(save, before);
  const BackupPlace place = BackupPlaceOf(dir.File("SAVEGAME"));
  SyncHookCalls calls;
  int fsyncs = 0;
  int second = -1;
  // The folder's making, the copy and its folder, the journal and its
  // folder: then the save's own fsync, with its bytes written.
  calls.before_fsync = [&] {
    if (++fsyncs != 6) return;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(SecondProcess(save, place));
    int status = 0;
    ::waitpid(child, &status, 0);
    second = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  };
  SaveFile file;
  file.SetCalls(calls);
  ASSERT_TRUE(file.Open(save));
  SafetyNet net(place, "GAME1.SAV", calls);
  file.Protect(net);
  Change change;
  change.Byte(10, 9);
  file.Apply(change);
  EXPECT_EQ(second, 0);
  before[10] = 9;
  EXPECT_EQ(testing::ReadAll(save), before) << "the first change whole, nothing of the second";
}

TEST(PosixFiles, PathsAreSeparatedBySlashes) {
  EXPECT_EQ(kPathSeparator, '/');
  EXPECT_FALSE(IsPathSeparator('\\'));
}

}  // namespace
}  // namespace faithedit
