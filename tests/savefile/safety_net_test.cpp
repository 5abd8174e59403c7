#include "savefile/safety_net.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "savefile/backups.h"
#include "savefile/journal.h"
#include "savefile/restore.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(first + i * 7);
  return v;
}

// A game folder: SAVEGAME with one save, and the backups folder beside it.
struct GameFolder {
  TempDir dir;
  std::string save_folder = dir.File("SAVEGAME") + kPathSeparator;
  std::string save = save_folder + "GAME1.SAV";
  std::string backups = BackupFolderOf(save_folder);
  GameFolder() { fs::create_directory(save_folder); }
};

// Fails the n-th call of one kind; counts every call.
struct FailingCalls : FileCalls {
  enum Kind { kPwrite, kFsync, kOpen, kRename } kind = kPwrite;
  int fail_at = 0;
  int seen = 0;
  int error = kErrorIo;
  bool Fails(Kind k) {
    if (k != kind || ++seen != fail_at) return false;
    SetLastFileError(error);
    return true;
  }
  FileHandle Open(const std::string& path, OpenMode mode) override {
    return Fails(kOpen) ? -1 : FileCalls::Open(path, mode);
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t n, std::int64_t at) override {
    return Fails(kPwrite) ? -1 : FileCalls::Pwrite(fd, buf, n, at);
  }
  int Fsync(FileHandle fd) override { return Fails(kFsync) ? -1 : FileCalls::Fsync(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    return Fails(kRename) ? -1 : FileCalls::Rename(from, to);
  }
};

TEST(JournalTest, OnlyAWholeJournalDecodes) {
  JournalRecord record{"/games/SAVEGAME/GAME1.SAV", {7, 99}, 1000, 900, {{5, 1}, {6, 2}, {950, 3}}};
  const std::vector<std::uint8_t> bytes = EncodeJournal(record);
  EXPECT_EQ(DecodeJournal(bytes), record);
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_EQ(DecodeJournal(std::span(bytes).first(cut)), std::nullopt) << "cut at " << cut;
  }
  for (std::size_t at : {std::size_t{3}, std::size_t{20}, bytes.size() - 12, bytes.size() - 1}) {
    std::vector<std::uint8_t> torn = bytes;
    torn[at] ^= 0x10;
    EXPECT_EQ(DecodeJournal(torn), std::nullopt) << "flipped at " << at;
  }
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(DecodeJournal(longer), std::nullopt);
}

TEST(BackupsTest, NamesCollideIntoSequencesAndListNewestFirst) {
  GameFolder game;
  WriteAll(game.save, Bytes(1000));
  SaveFile file;
  ASSERT_EQ(file.Open(game.save), "");
  const std::time_t noon = 1798113600;  // the same second three times, then one later
  for (std::time_t at : {noon, noon, noon, noon + 1}) MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", at);
  // Not ours: another save's copy, a foreign file, a name with no stamp.
  WriteAll(game.backups + "/GAME2.SAV." + BackupStamp(noon) + ".bak", Bytes(5));
  WriteAll(game.backups + "/notes.txt", Bytes(5));
  WriteAll(game.backups + "/GAME1.SAV.bak", Bytes(5));

  const std::vector<BackupCopy> copies = ListBackups(game.backups, "GAME1.SAV");
  ASSERT_EQ(copies.size(), 4u);
  const std::string stamp = BackupStamp(noon);
  EXPECT_EQ(fs::path(copies[0].path).filename(), "GAME1.SAV." + BackupStamp(noon + 1) + ".bak");
  EXPECT_EQ(fs::path(copies[1].path).filename(), "GAME1.SAV." + stamp + "-3.bak");
  EXPECT_EQ(fs::path(copies[2].path).filename(), "GAME1.SAV." + stamp + "-2.bak");
  EXPECT_EQ(fs::path(copies[3].path).filename(), "GAME1.SAV." + stamp + ".bak");
  for (const BackupCopy& c : copies) {
    EXPECT_EQ(c.size, 1000);
    EXPECT_EQ(ReadAll(c.path), Bytes(1000));
  }
  EXPECT_EQ(copies[3].TakenAt().size(), 19u);
  EXPECT_EQ(copies[3].TakenAt().substr(4, 1) + copies[3].TakenAt().substr(13, 1), "-:");
  EXPECT_EQ(BackupFolderOf("/games/x/SAVEGAME/"), "/games/x/faithedit-backups");
}

TEST(BackupsTest, KeepsTheTwentyNewestAndTheOldest) {
  GameFolder game;
  WriteAll(game.save, Bytes(100));
  SaveFile file;
  ASSERT_EQ(file.Open(game.save), "");
  const std::time_t first = 1798113600;
  fs::create_directory(game.backups);
  WriteAll(game.backups + "/keep-me.bak", Bytes(3));
  for (int i = 0; i < 30; ++i) MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", first + 60 * i);
  const std::vector<BackupCopy> copies = ListBackups(game.backups, "GAME1.SAV");
  ASSERT_EQ(copies.size(), 21u);
  EXPECT_EQ(copies.front().stamp, BackupStamp(first + 60 * 29));
  EXPECT_EQ(copies[19].stamp, BackupStamp(first + 60 * 10));
  EXPECT_EQ(copies.back().stamp, BackupStamp(first)) << "the oldest copy is never deleted";
  EXPECT_TRUE(fs::exists(game.backups + "/keep-me.bak"));
}

class SafetyNetTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteAll(game.save, before); }
  void Open(FileCalls& calls = FileCalls::System()) {
    file.Close();
    file.SetCalls(calls);
    ASSERT_EQ(file.Open(game.save), "");
    net.emplace(game.backups, "GAME1.SAV", calls);
    net->save_without_backup = [this](const std::string& reason) {
      asked.push_back(reason);
      return answer;
    };
    file.Protect(*net);
  }
  Change TwoBytes() const {
    Change change;
    change.Byte(10, 0xAA);
    change.Byte(3000, 0xBB);
    return change;
  }
  std::vector<std::uint8_t> After() const {
    std::vector<std::uint8_t> after = before;
    after[10] = 0xAA;
    after[3000] = 0xBB;
    return after;
  }

  GameFolder game;
  const std::vector<std::uint8_t> before = Bytes(5000);
  SaveFile file;
  std::optional<SafetyNet> net;
  std::vector<std::string> asked;
  bool answer = false;
};

TEST_F(SafetyNetTest, AChangeIsCopiedFirstOncePerVisitAndLeavesNoJournal) {
  Open();
  file.Apply(TwoBytes());
  Change again;
  again.Byte(11, 1);
  file.Apply(again);
  EXPECT_EQ(ListBackups(game.backups, "GAME1.SAV").size(), 1u) << "one copy per visit";
  EXPECT_EQ(ReadAll(ListBackups(game.backups, "GAME1.SAV")[0].path), before);
  EXPECT_FALSE(fs::exists(net->JournalPath()));
  std::vector<std::uint8_t> expected = After();
  expected[11] = 1;
  EXPECT_EQ(ReadAll(game.save), expected);
}

TEST_F(SafetyNetTest, AFailedWriteIsUndone) {
  for (int fail_at : {1, 2}) {
    SCOPED_TRACE(fail_at);
    WriteAll(game.save, before);
    FailingCalls calls;
    Open(calls);
    // The copy and the journal are one write each: fail a write of the save.
    calls.fail_at = 2 + fail_at;
    try {
      file.Apply(TwoBytes());
      FAIL() << "the failed write was not reported";
    } catch (const FileError& e) {
      EXPECT_EQ(e.effect(), FileError::Effect::Undone);
      EXPECT_EQ(e.Reason(), FileErrorText(kErrorIo));
    }
    EXPECT_EQ(ReadAll(game.save), before);
    EXPECT_FALSE(fs::exists(net->JournalPath()));
  }
}

TEST_F(SafetyNetTest, NoBackupAsksAndNWritesNothing) {
  struct Case {
    const char* name;
    bool file_in_the_way;  // a file where the backups folder should be
    int open_error;        // or the folder's files cannot be created
    int reason;
  };
  const Case cases[] = {
      {"a file in the way", true, 0, kErrorNotFolder},
      {"a failing disk", false, kErrorIo, kErrorIo},
      {"no room", false, kErrorNoSpace, kErrorNoSpace},
  };
  for (const Case& c : cases) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (yes ? ", Y" : ", N"));
      fs::remove_all(game.backups);
      if (c.file_in_the_way) WriteAll(game.backups, Bytes(3));
      WriteAll(game.save, before);
      FailingCalls calls;
      calls.kind = FailingCalls::kOpen;
      calls.fail_at = c.open_error ? 1 : 0;
      calls.error = c.open_error;
      answer = yes;
      asked.clear();
      Open(calls);
      if (yes) {
        file.Apply(TwoBytes());
      } else {
        EXPECT_THROW(file.Apply(TwoBytes()), ChangeDeclined);
      }
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], FileErrorText(c.reason));
      EXPECT_EQ(ReadAll(game.save), yes ? After() : before);
    }
  }
}

TEST_F(SafetyNetTest, AJournalWriteThatFailsChangesNothing) {
  FailingCalls calls;
  Open(calls);
  calls.kind = FailingCalls::kFsync;
  calls.fail_at = 3;  // the copy, its folder, then the journal
  try {
    file.Apply(TwoBytes());
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.effect(), FileError::Effect::NotChanged);
  }
  EXPECT_EQ(ReadAll(game.save), before);
}

TEST_F(SafetyNetTest, OpeningPutsBackOnlyAWholeJournalOfThisFile) {
  Open();
  const FileIdentity identity = file.Identity();
  file.Close();
  const JournalRecord record{game.save, identity, 5000, 5000, {{10, before[10]}, {3000, before[3000]}}};
  struct Case {
    const char* name;
    JournalRecord journal;
    std::size_t cut;  // bytes of the journal cut off its end
    bool undone;
  };
  JournalRecord other_file = record;
  other_file.identity.inode += 1;
  JournalRecord other_length = record;
  other_length.old_length = other_length.new_length = 4000;
  const Case cases[] = {
      {"whole", record, 0, true},
      {"cut short", record, 5, false},
      {"another file", other_file, 0, false},
      {"a length no change of this file gives", other_length, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(game.save, After());
    fs::create_directories(game.backups);
    std::vector<std::uint8_t> journal = EncodeJournal(c.journal);
    journal.resize(journal.size() - c.cut);
    WriteAll(net->JournalPath(), journal);
    Open();
    EXPECT_EQ(net->Recover(file), c.undone ? SafetyNet::Recovery::Undone : SafetyNet::Recovery::Nothing);
    EXPECT_EQ(ReadAll(game.save), c.undone ? before : After());
    EXPECT_FALSE(fs::exists(net->JournalPath()));
  }
}

TEST_F(SafetyNetTest, RestoreTakesTheCopysBytesAndLengthInPlace) {
  for (std::size_t copy_length : {std::size_t{3000}, std::size_t{5000}, std::size_t{7000}}) {
    SCOPED_TRACE(copy_length);
    WriteAll(game.save, before);
    const std::vector<std::uint8_t> copy_bytes = Bytes(copy_length, 3);
    WriteAll(game.dir.File("copy"), copy_bytes);
    const auto permissions = fs::status(game.save).permissions();
    Open();
    const FileIdentity identity = file.Identity();
    SaveFile copy;
    ASSERT_EQ(copy.Open(game.dir.File("copy")), "");
    RestoreFromCopy(file, copy);
    EXPECT_EQ(ReadAll(game.save), copy_bytes);
    EXPECT_EQ(file.FileLength(), static_cast<Offset>(copy_length));
    SaveFile again;
    ASSERT_EQ(again.Open(game.save), "");
    EXPECT_EQ(again.Identity(), identity) << "the same file, changed in place";
    EXPECT_EQ(fs::status(game.save).permissions(), permissions);
    // The state before the restore is itself kept.
    EXPECT_EQ(ReadAll(ListBackups(game.backups, "GAME1.SAV").front().path), before);
    fs::remove_all(game.backups);
  }
}

}  // namespace
}  // namespace faithedit
