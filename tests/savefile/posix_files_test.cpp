// What only a POSIX system makes: a fifo where a save file was, a file its
// mode keeps from being written, the dot names that hide a file, links and
// fifos where the net keeps its files, and a second process beside the
// first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "savefile/platform.h"
#include "savefile/backups.h"
#include "savefile/safety_net.h"
#include "savefile/save_file.h"
#include "support/savefile_support.h"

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

// What another program or user may have put where the net keeps a file.
enum class Planted { LinkToFile, LinkedFolder, DanglingLink, Fifo, LinkToDevice };

struct PlantedCase {
  const char* name;
  Planted planted;
};
const PlantedCase kPlanted[] = {
    {"a link to another save", Planted::LinkToFile},
    {"the backups folder a link to another folder", Planted::LinkedFolder},
    {"a link to nothing", Planted::DanglingLink},
    {"a fifo with no writer", Planted::Fifo},
    {"a link to /dev/zero", Planted::LinkToDevice},
};

// The names of the net's own files in the backups folder.
const char* const kNetFiles[] = {"GAME1.SAV.journal", "GAME1.SAV.lock", ".GAME1.SAV.4321.0123456789abcdef.copying",
                                 "GAME1.SAV.000001.20240101-120000Z.bak"};

// A backups folder with one of the net's names taken by what was planted,
// and the files a link would reach.
struct PlantedScene {
  TempDir dir;
  std::string backups = dir.File("faithedit-backups");
  std::string name;
  std::string path;                                 // the net's file
  std::string other = dir.File("other/GAME2.SAV");  // a save the link would have written
  std::string nowhere = dir.File("other/MADE");     // which the dangling link would have made
  std::string elsewhere = dir.File("elsewhere");    // where the linked folder leads
  std::vector<std::uint8_t> bytes{1, 2, 3};
  Planted planted;

  PlantedScene(Planted what, const std::string& file_name)
      : name(file_name), path(backups + "/" + name), planted(what) {
    std::filesystem::create_directories(dir.File("other"));
    std::filesystem::create_directories(elsewhere);
    WriteAll(other, bytes);
    if (what == Planted::LinkedFolder) {
      WriteAll(elsewhere + "/" + name, bytes);
      std::filesystem::create_directory_symlink(elsewhere, backups);
      return;
    }
    std::filesystem::create_directories(backups);
    switch (what) {
      case Planted::LinkToFile: std::filesystem::create_symlink(other, path); break;
      case Planted::DanglingLink: std::filesystem::create_symlink(nowhere, path); break;
      case Planted::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      case Planted::LinkToDevice: std::filesystem::create_symlink("/dev/zero", path); break;
      case Planted::LinkedFolder: break;
    }
  }

  // Nothing was written, made or moved through what was planted, and it is
  // still there, or at now_at where it was moved aside.
  void ExpectUntouched(const std::string& now_at = {}) const {
    const std::string& at = now_at.empty() ? path : now_at;
    EXPECT_EQ(testing::ReadAll(other), bytes);
    EXPECT_FALSE(PathExists(nowhere));
    std::vector<std::string> in_elsewhere;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere))
      in_elsewhere.push_back(entry.path().filename().string());
    if (planted == Planted::LinkedFolder) {
      EXPECT_EQ(in_elsewhere, std::vector<std::string>{name});
      EXPECT_EQ(testing::ReadAll(elsewhere + "/" + name), bytes);
      EXPECT_EQ(std::filesystem::read_symlink(backups), elsewhere);
      return;
    }
    EXPECT_TRUE(in_elsewhere.empty());
    if (planted == Planted::Fifo) {
      EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(at)));
    } else {
      EXPECT_TRUE(std::filesystem::is_symlink(at));
    }
  }
};

// Every path call on every name of the net, with a link, a linked folder, a
// fifo or a link to a device in its place: refused with its error, never
// waiting, never reaching through.
TEST(PosixFiles, TheNetsPathCallsFollowNoLinkAndWaitOnNoFifo) {
  struct Call {
    const char* name;
    std::function<bool(FileCalls&, const PlantedScene&)> fails;
    std::optional<int> fifo_error;  // none where a fifo is no harm: it is moved or deleted as a file is
  };
  const auto opens = [](FileHandle fd) {
    if (fd == kNoFile) return false;
    CloseFile(fd);
    return true;
  };
  const Call calls[] = {
      {"open to read", [&](FileCalls& c, const PlantedScene& s) { return !opens(c.Open(s.path, OpenMode::Read)); },
       kErrorNotOrdinary},
      {"create", [&](FileCalls& c, const PlantedScene& s) { return !opens(c.Open(s.path, OpenMode::CreateNew)); },
       kErrorExists},
      {"open to sync",
       [&](FileCalls& c, const PlantedScene& s) { return !opens(c.Open(s.path, OpenMode::Folder)); },
       kErrorNotFolder},
      {"lock", [&](FileCalls& c, const PlantedScene& s) { return !opens(c.Lock(s.path)); }, kErrorNotOrdinary},
      {"make a folder", [](FileCalls& c, const PlantedScene& s) { return c.Mkdir(s.path) != 0; }, kErrorExists},
      {"delete", [](FileCalls& c, const PlantedScene& s) { return c.Unlink(s.path) != 0; }, std::nullopt},
      {"rename onto",
       [](FileCalls& c, const PlantedScene& s) {
         WriteAll(s.dir.File("new"), {9});
         return c.Rename(s.dir.File("new"), s.path) != 0;
       },
       std::nullopt},
  };
  for (const char* name : kNetFiles) {
    for (const PlantedCase& planted : kPlanted) {
      for (const Call& call : calls) {
        if (planted.planted == Planted::Fifo && !call.fifo_error) continue;
        SCOPED_TRACE(std::string(name) + ", " + planted.name + ", " + call.name);
        const PlantedScene scene(planted.planted, name);
        SetLastFileError(0);
        EXPECT_TRUE(call.fails(FileCalls::System(), scene));
        EXPECT_EQ(LastFileError(), planted.planted == Planted::Fifo ? *call.fifo_error : kErrorLink)
            << FileErrorText(LastFileError());
        scene.ExpectUntouched();
        EXPECT_FALSE(PathExists(scene.dir.File("moved")));
      }
    }
  }
}

// A link is moved as itself, which a journal that is one is: never what it
// leads to. In a backups folder that is a link, nothing moves.
TEST(PosixFiles, ARenameMovesALinkAsItself) {
  for (const PlantedCase& planted : kPlanted) {
    SCOPED_TRACE(planted.name);
    const PlantedScene scene(planted.planted, "GAME1.SAV.journal");
    const std::string moved = scene.backups + "/GAME1.SAV.journal.refused.1";
    const int result = FileCalls::System().Rename(scene.path, moved);
    if (planted.planted == Planted::LinkedFolder) {
      EXPECT_NE(result, 0);
      EXPECT_EQ(LastFileError(), kErrorLink);
      scene.ExpectUntouched();
      continue;
    }
    EXPECT_EQ(result, 0) << FileErrorText(LastFileError());
    EXPECT_FALSE(PathExists(scene.path));
    scene.ExpectUntouched(moved);
  }
}

// A copy is the file itself: a link by a copy's name is no copy, and the
// restore's open of one refuses it.
TEST(PosixFiles, ALinkOrAFifoByACopysNameIsNoCopy) {
  const std::string copy = kNetFiles[3];
  for (const PlantedCase& planted : kPlanted) {
    if (planted.planted == Planted::LinkedFolder) continue;  // the place comes from a real path
    SCOPED_TRACE(planted.name);
    const PlantedScene scene(planted.planted, copy);
    EXPECT_TRUE(ListBackups(scene.backups, "GAME1.SAV").empty());
    const Expected<OpenedFile> opened = OpenOrdinaryFile(scene.path, false, Links::Refuse);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), FileErrorText(planted.planted == Planted::Fifo ? kErrorNotOrdinary : kErrorLink));
    scene.ExpectUntouched();
  }
  // The save's own path is the user's: a link to it is followed.
  const PlantedScene scene(Planted::LinkToFile, copy);
  const Expected<OpenedFile> opened = OpenOrdinaryFile(scene.path, false);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened->state.size, 3);
  CloseFile(opened->handle);
}

// The opening looks for a journal and takes the lock: what was planted at
// either is refused with its reason, never read from, waited on or made.
// What was planted by the journal's name is no journal faithedit can have
// written: never read through, and moved aside as it is. A backups folder
// that is a link refuses its lock, and with it the opening.
TEST(PosixFiles, AnOpeningFindsNoJournalOrLockThroughALinkOrAFifo) {
  for (const PlantedCase& planted : kPlanted) {
    SCOPED_TRACE(planted.name);
    for (const char* name : {"GAME1.SAV.journal", "GAME1.SAV.lock"}) {
      SCOPED_TRACE(name);
      const PlantedScene scene(planted.planted, name);
      WriteAll(scene.dir.File("GAME1.SAV"), std::vector<std::uint8_t>(100, 5));
      SaveFile file;
      ASSERT_TRUE(file.Open(scene.dir.File("GAME1.SAV")));
      SafetyNet net({scene.backups, "faithedit-backups"}, "GAME1.SAV");
      std::optional<int> error;
      std::optional<SafetyNet::Recovery> recovery;
      try {
        recovery = net.Recover(file).recovery;
      } catch (const FileError& e) {
        error = e.error();
      }
      EXPECT_EQ(testing::ReadAll(scene.dir.File("GAME1.SAV")), std::vector<std::uint8_t>(100, 5));
      const bool journal = std::string(name).ends_with(".journal");
      if (planted.planted == Planted::LinkedFolder) {
        // A lock that cannot be taken where no journal is stops nothing.
        if (journal) {
          EXPECT_EQ(error, kErrorLink);
        }
        scene.ExpectUntouched();
      } else if (journal) {
        EXPECT_EQ(recovery, SafetyNet::Recovery::NotAJournal);
        EXPECT_FALSE(PathExists(scene.path));
        scene.ExpectUntouched(scene.path + ".refused.1");
      } else {
        EXPECT_EQ(recovery, SafetyNet::Recovery::Nothing);
        scene.ExpectUntouched();
      }
    }
  }
}

// The walk to a name passes through folders without reading them, as a path
// does: a folder that may only be searched is no obstacle. (root may read
// every folder; only an ordinary user's run tells.)
TEST(PosixFiles, TheNetsPathCallsPassAFolderThatMayOnlyBeSearched) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("searched/backups"));
  WriteAll(dir.File("searched/backups/GAME1.SAV.journal"), {1});
  ASSERT_EQ(::chmod(dir.File("searched").c_str(), 0100), 0);
  FileCalls& calls = FileCalls::System();
  const FileHandle journal = calls.Open(dir.File("searched/backups/GAME1.SAV.journal"), OpenMode::Read);
  EXPECT_NE(journal, kNoFile) << FileErrorText(LastFileError());
  if (journal != kNoFile) CloseFile(journal);
  const FileHandle lock = calls.Lock(dir.File("searched/backups/GAME1.SAV.lock"));
  EXPECT_NE(lock, kNoFile) << FileErrorText(LastFileError());
  if (lock != kNoFile) CloseFile(lock);
  EXPECT_EQ(calls.Unlink(dir.File("searched/backups/GAME1.SAV.journal")), 0) << FileErrorText(LastFileError());
  ASSERT_EQ(::chmod(dir.File("searched").c_str(), 0700), 0);
}

TEST(PosixFiles, PathsAreSeparatedBySlashes) {
  EXPECT_EQ(kPathSeparator, '/');
  EXPECT_FALSE(IsPathSeparator('\\'));
}

}  // namespace
}  // namespace faithedit
