#include "savefile/safety_net.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "savefile/backups.h"
#include "savefile/journal.h"
#include "savefile/restore.h"
#include "support/savefile_support.h"

namespace faithedit {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::SystemPath;
using testing::TempDir;
using testing::WriteAll;

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(first + i * 7);
  return v;
}

// The process's local time in a zone of a fixed offset, given as the TZ
// variable gives it, while this lives.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) previous_ = was;
    Set(zone);
  }
  ~LocalZone() { Set(previous_ ? previous_->c_str() : nullptr); }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  static void Set(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    if (zone)
      setenv("TZ", zone, 1);
    else
      unsetenv("TZ");
    tzset();
#endif
  }
  std::optional<std::string> previous_;
};

// A game folder: SAVEGAME with one save, and the backups folder beside it.
struct GameFolder {
  TempDir dir;
  std::string save_folder = dir.File("SAVEGAME") + kPathSeparator;
  std::string save = save_folder + "GAME1.SAV";
  BackupPlace place;
  std::string backups;
  GameFolder() {
    fs::create_directory(save_folder);
    place = BackupPlaceOf(save_folder);
    backups = place.folder;
  }
};

// Fails the n-th call of one kind, from then on when told; counts every call.
// A hook runs before each call of the save's fsync.
struct FailingCalls : FileCalls {
  enum Kind { kPwrite, kFsync, kOpen, kRename, kUnlink, kLock, kReserve } kind = kPwrite;
  int fail_at = 0;
  bool from_then_on = false;
  int seen = 0;
  int error = kErrorIo;
  std::function<void()> before_fsync = [] {};
  bool Fails(Kind k) {
    if (k != kind || fail_at == 0) return false;
    ++seen;
    if (seen != fail_at && !(from_then_on && seen > fail_at)) return false;
    SetLastFileError(error);
    return true;
  }
  FileHandle Open(const std::string& path, OpenMode mode) override {
    return Fails(kOpen) ? -1 : FileCalls::Open(path, mode);
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t n, std::int64_t at) override {
    return Fails(kPwrite) ? -1 : FileCalls::Pwrite(fd, buf, n, at);
  }
  int Fsync(FileHandle fd) override {
    before_fsync();
    return Fails(kFsync) ? -1 : FileCalls::Fsync(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Fails(kRename) ? -1 : FileCalls::Rename(from, to);
  }
  int Unlink(const std::string& path) override { return Fails(kUnlink) ? -1 : FileCalls::Unlink(path); }
  FileHandle Lock(const std::string& path) override { return Fails(kLock) ? -1 : FileCalls::Lock(path); }
  int Reserve(FileHandle fd, std::int64_t length) override {
    return Fails(kReserve) ? -1 : FileCalls::Reserve(fd, length);
  }
};

TEST(JournalTest, OnlyAWholeJournalDecodes) {
  const ChangePlan plan{1000, 990, {{5, {1, 2}, {3, 4}}, {990, std::vector<std::uint8_t>(10, 7), {}}}};
  const JournalRecord record{"/games/SAVEGAME/GAME1.SAV", plan, {0x1234, 0x5678}};
  const std::vector<std::uint8_t> bytes = EncodeJournal(record);
  const DecodedJournal whole = DecodeJournal(bytes);
  ASSERT_EQ(whole.status, DecodedJournal::Status::Whole);
  EXPECT_EQ(whole.record, record);
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_EQ(DecodeJournal(std::span(bytes).first(cut)).status, DecodedJournal::Status::Incomplete)
        << "cut at " << cut;
  }
  for (std::size_t at : {std::size_t{3}, std::size_t{20}, bytes.size() - 20, bytes.size() - 1}) {
    std::vector<std::uint8_t> torn = bytes;
    torn[at] ^= 0x10;
    EXPECT_EQ(DecodeJournal(torn).status, DecodedJournal::Status::Incomplete) << "flipped at " << at;
  }
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(DecodeJournal(longer).status, DecodedJournal::Status::Incomplete);
  // An earlier faithedit's journal kept the old bytes and the file's identity,
  // no hash of the rest.
  const std::string older = "FEJOURN1 and whatever followed";
  EXPECT_EQ(DecodeJournal(std::span(reinterpret_cast<const std::uint8_t*>(older.data()), older.size())).status,
            DecodedJournal::Status::OlderFormat);
}

TEST(ChangePlanTest, RunsAreSortedJoinedAndHoldWhatTheyReplace) {
  TempDir dir;
  WriteAll(dir.File("f"), Bytes(100));
  const std::vector<std::uint8_t> file_bytes = Bytes(100);
  const auto old_of = [&](Offset from, Offset to) {
    return std::vector<std::uint8_t>(file_bytes.begin() + from, file_bytes.begin() + to);
  };
  struct Case {
    const char* name;
    std::function<void(Change&)> make;
    ChangePlan plan;
  };
  std::vector<std::uint8_t> joined = old_of(10, 16);
  joined[0] = 1;
  joined[5] = 2;
  const Case cases[] = {
      {"apart", [](Change& c) { c.Byte(50, 9); c.Byte(10, 8); },
       {100, 100, {{10, old_of(10, 11), {8}}, {50, old_of(50, 51), {9}}}}},
      {"a few bytes apart, joined with the bytes between", [](Change& c) { c.Byte(15, 2); c.Byte(10, 1); },
       {100, 100, {{10, old_of(10, 16), joined}}}},
      {"the last write of a byte holds", [](Change& c) { c.Byte(20, 1); c.Byte(20, 2); },
       {100, 100, {{20, old_of(20, 21), {2}}}}},
      {"shorter: what is cut off is kept", [](Change& c) { c.Byte(20, 1); c.SetLength(90); },
       {100, 90, {{20, old_of(20, 21), {1}}, {90, old_of(90, 100), {}}}}},
      {"longer: all of it written, 0 where the change says nothing", [](Change& c) { c.Byte(104, 5); c.SetLength(106); },
       {100, 106, {{100, {}, {0, 0, 0, 0, 5, 0}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFile file;
    ASSERT_TRUE(file.Open(dir.File("f")));
    Change change;
    c.make(change);
    EXPECT_EQ(file.Plan(change), c.plan);
  }
}

TEST(BackupsTest, CopiesAreNumberedWhateverTheClockAndListNewestFirst) {
  GameFolder game;
  WriteAll(game.save, Bytes(1000));
  SaveFile file;
  ASSERT_TRUE(file.Open(game.save));
  fs::create_directories(game.backups);
  const std::time_t noon = 1798113600;
  // The same second, then a clock set back by a day.
  for (std::time_t at : {noon, noon, noon - 86400}) MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", at);
  // An earlier faithedit's copies, named by local time, are older than all.
  WriteAll(game.backups + "/GAME1.SAV.20300101-000000.bak", Bytes(5));
  WriteAll(game.backups + "/GAME1.SAV.20300101-000000-2.bak", Bytes(6));
  // Not ours: another save's copy, a foreign file, a name with no stamp.
  WriteAll(game.backups + "/GAME2.SAV.000009." + BackupStamp(noon) + "Z.bak", Bytes(5));
  WriteAll(game.backups + "/notes.txt", Bytes(5));
  WriteAll(game.backups + "/GAME1.SAV.bak", Bytes(5));

  const std::vector<BackupCopy> copies = ListBackups(game.backups, "GAME1.SAV");
  std::vector<std::string> names;
  for (const BackupCopy& c : copies) names.push_back(c.file_name);
  EXPECT_EQ(names, (std::vector<std::string>{"GAME1.SAV.000003." + BackupStamp(noon - 86400) + "Z.bak",
                                             "GAME1.SAV.000002." + BackupStamp(noon) + "Z.bak",
                                             "GAME1.SAV.000001." + BackupStamp(noon) + "Z.bak",
                                             "GAME1.SAV.20300101-000000-2.bak", "GAME1.SAV.20300101-000000.bak"}));
  EXPECT_EQ(ReadAll(copies[0].path), Bytes(1000));
  EXPECT_EQ(BackupStamp(noon), "20261224-120000") << "UTC";
  EXPECT_EQ(copies[4].TakenAt(), "2030-01-01 00:00:00");
  EXPECT_EQ(copies[2].TakenAt().size(), 19u);
}

// The copy made for a change's plan, in its one pass over the file, takes
// the hash of what the plan leaves as it is, and is refused, with nothing
// left of it, when it holds other bytes where the plan's runs are than those
// the plan replaces: the file was written since it was planned.
TEST(BackupsTest, ACopyForAPlanHashesItsRestAndHoldsWhatItReplaces) {
  GameFolder game;
  const std::vector<std::uint8_t> bytes = Bytes(300000);
  WriteAll(game.save, bytes);
  SaveFile file;
  ASSERT_TRUE(file.Open(game.save));
  fs::create_directories(game.backups);
  const std::function<void(Change&)> changes[] = {
      // Across a block's end, and two runs in one block.
      [](Change& c) {
        c.Bytes(65530, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        c.Bytes(200000, {1});
        c.Bytes(200100, {2});
      },
      // Cut short: the bytes cut off are among those it replaces.
      [](Change& c) {
        c.Byte(10, 1);
        c.SetLength(150000);
      },
      [](Change& c) {
        c.Byte(299999, 1);
        c.SetLength(400000);
      },
  };
  std::size_t copies = 0;
  for (const auto& make : changes) {
    Change change;
    make(change);
    ChangePlan plan = file.Plan(change);
    const MadeCopy made = MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", 1798113600, &plan);
    ++copies;
    EXPECT_EQ(made.rest_hash, RestHash(file, plan));
    EXPECT_EQ(ReadAll(made.path), bytes);
    for (PlannedRun& run : plan.runs) {
      run.old_bytes.back() ^= 1;
      EXPECT_THROW(MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", 1798113600, &plan),
                   FileChangedElsewhere);
      run.old_bytes.back() ^= 1;
    }
    EXPECT_EQ(ListBackups(game.backups, "GAME1.SAV").size(), copies);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(game.backups), {})), copies)
        << "no temporary copy is left";
  }
}

TEST(BackupsTest, PruningKeepsTheTwentyNewestTheFirstOfAllAndTheOneRestoredFrom) {
  GameFolder game;
  WriteAll(game.save, Bytes(100));
  SaveFile file;
  ASSERT_TRUE(file.Open(game.save));
  fs::create_directory(game.backups);
  WriteAll(game.backups + "/keep-me.bak", Bytes(3));
  // The first copy of all was made by an earlier faithedit, under another
  // time zone; the clock then goes back and forth.
  WriteAll(game.backups + "/GAME1.SAV.20990101-120000.bak", Bytes(4));
  for (int i = 0; i < 30; ++i)
    MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", 1798113600 + (i % 2 ? -1 : 1) * 3600 * i);
  const std::string second_oldest = ListBackups(game.backups, "GAME1.SAV")[29].path;
  EXPECT_EQ(PruneBackups(FileCalls::System(), game.backups, "GAME1.SAV", second_oldest).size(), 0u);
  const std::vector<BackupCopy> copies = ListBackups(game.backups, "GAME1.SAV");
  ASSERT_EQ(copies.size(), 22u);
  EXPECT_EQ(copies.front().number, 30u);
  EXPECT_EQ(copies[19].number, 11u);
  EXPECT_EQ(copies[20].path, second_oldest);
  EXPECT_EQ(copies.back().file_name, "GAME1.SAV.20990101-120000.bak") << "the oldest copy is never deleted";
  EXPECT_TRUE(fs::exists(game.backups + "/keep-me.bak"));

  FailingCalls failing;
  failing.kind = FailingCalls::kUnlink;
  failing.fail_at = 1;
  failing.error = kErrorIo;
  MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", 1798113600);
  const std::vector<CopyNotDeleted> not_deleted = PruneBackups(failing, game.backups, "GAME1.SAV", "");
  ASSERT_EQ(not_deleted.size(), 1u);
  EXPECT_EQ(not_deleted[0].error, kErrorIo);
}

// A clock past the year 9999 names its copies with a longer year, which is
// shown in local time like any other, also where that moves it into the
// year before or after.
TEST(BackupsTest, StampsOfAnyYearAreNamedInUtcAndShownInLocalTime) {
  struct Case {
    std::time_t at;
    std::string stamp;
    std::string east;  // three hours ahead of UTC
    std::string west;  // five hours behind
  };
  const Case cases[] = {
      {1798113600, "20261224-120000", "2026-12-24 15:00:00", "2026-12-24 07:00:00"},
      {13569458400, "23991231-220000", "2400-01-01 01:00:00", "2399-12-31 17:00:00"},
      {13569465600, "24000101-000000", "2400-01-01 03:00:00", "2399-12-31 19:00:00"},
      {253402297200, "99991231-230000", "10000-01-01 02:00:00", "9999-12-31 18:00:00"},
      {253402300800, "100000101-000000", "10000-01-01 03:00:00", "9999-12-31 19:00:00"},
      {3093527979000, "999991231-233000", "100000-01-01 02:30:00", "99999-12-31 18:30:00"},
      {3093527984400, "1000000101-010000", "100000-01-01 04:00:00", "99999-12-31 20:00:00"},
      {3833743564799, "1234560630-235959", "123456-07-01 02:59:59", "123456-06-30 18:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(BackupStamp(c.at), c.stamp);
    BackupCopy copy;
    copy.number = 1;
    copy.stamp = c.stamp;
    {
      const LocalZone east("EST-3");
      EXPECT_EQ(copy.TakenAt(), c.east);
    }
    const LocalZone west("WST+5");
    EXPECT_EQ(copy.TakenAt(), c.west);
  }
}

// Copies named in years of four, five and six digits, and more, among an
// earlier faithedit's: ordered by their numbers alone, each number counted
// for the next copy, and pruned to the newest 20 and the first of all.
TEST(BackupsTest, CopiesOfAnyYearAreListedCountedAndPrunedByTheirNumbers) {
  GameFolder game;
  WriteAll(game.save, Bytes(100));
  SaveFile file;
  ASSERT_TRUE(file.Open(game.save));
  fs::create_directory(game.backups);
  WriteAll(game.backups + "/GAME1.SAV.20250101-120000.bak", Bytes(4));
  const std::time_t clocks[] = {1798113600, 253402300800, 3833743564799, 253402297200, 3093527979000};
  for (int i = 0; i < 24; ++i) MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", clocks[i % 5]);
  // Another faithedit's, whose clock went further still.
  WriteAll(game.backups + "/GAME1.SAV.000030.10000000101-000000Z.bak", Bytes(5));
  const std::string newest = MakeBackup(FileCalls::System(), file, game.backups, "GAME1.SAV", clocks[1]).path;
  EXPECT_EQ(fs::path(newest).filename().string(), "GAME1.SAV.000031.100000101-000000Z.bak");

  const auto numbers = [&game] {
    std::vector<std::uint64_t> listed;
    for (const BackupCopy& c : ListBackups(game.backups, "GAME1.SAV")) listed.push_back(c.number.value_or(0));
    return listed;
  };
  std::vector<std::uint64_t> expected = {31, 30};
  for (std::uint64_t n = 24; n >= 1; --n) expected.push_back(n);
  expected.push_back(0);
  EXPECT_EQ(numbers(), expected);
  const std::vector<BackupCopy> copies = ListBackups(game.backups, "GAME1.SAV");
  EXPECT_EQ(copies[1].file_name, "GAME1.SAV.000030.10000000101-000000Z.bak");
  EXPECT_EQ(copies[2].file_name, "GAME1.SAV.000024.99991231-230000Z.bak");
  EXPECT_EQ(copies[3].file_name, "GAME1.SAV.000023.1234560630-235959Z.bak");
  EXPECT_EQ(copies[4].file_name, "GAME1.SAV.000022.100000101-000000Z.bak");
  EXPECT_EQ(copies[5].file_name, "GAME1.SAV.000021.20261224-120000Z.bak");
  EXPECT_EQ(copies[6].file_name, "GAME1.SAV.000020.999991231-233000Z.bak");

  EXPECT_EQ(PruneBackups(FileCalls::System(), game.backups, "GAME1.SAV", "").size(), 0u);
  expected.erase(expected.begin() + kBackupsKept, expected.end() - 1);
  EXPECT_EQ(numbers(), expected);
  EXPECT_EQ(ListBackups(game.backups, "GAME1.SAV").back().file_name, "GAME1.SAV.20250101-120000.bak");
}

// Two saves of one name in two folders, however reached, keep apart; one
// reached through a link keeps with its real folder.
TEST(BackupsTest, EachSaveFolderHasItsOwnPlace) {
  TempDir dir;
  fs::create_directories(dir.File("game/SAVEGAME"));
  fs::create_directories(dir.File("game/OLDSAVES"));
  for (const char* save : {"game/SAVEGAME/GAME1.SAV", "game/OLDSAVES/GAME1.SAV"}) WriteAll(dir.File(save), Bytes(3));
  const SaveHome game = HomeOf(dir.File("game/SAVEGAME/GAME1.SAV"));
  const SaveHome old = HomeOf(dir.File("game/OLDSAVES/GAME1.SAV"));
  EXPECT_EQ(game.place.folder, dir.File("game/faithedit-backups")) << "where the copies made so far are";
  EXPECT_EQ(game.place.shown, "faithedit-backups");
  EXPECT_EQ(old.place.folder, dir.File("game/faithedit-backups/OLDSAVES"));
  EXPECT_EQ(old.place.shown, SystemPath("faithedit-backups/OLDSAVES"));
  EXPECT_NE(SafetyNet(game.place, game.name).JournalPath(), SafetyNet(old.place, old.name).JournalPath());
  EXPECT_EQ(game.name, "GAME1.SAV");
#ifndef _WIN32
  fs::create_directories(dir.File("elsewhere/saves"));
  WriteAll(dir.File("elsewhere/saves/GAME1.SAV"), Bytes(3));
  fs::create_directory_symlink(dir.File("elsewhere/saves"), dir.File("linked/SAVEGAME").substr(0, 0) + dir.File("SAVEGAME"));
  const SaveHome linked = HomeOf(dir.File("SAVEGAME/GAME1.SAV"));
  EXPECT_EQ(linked.place.folder, HomeOf(dir.File("elsewhere/saves/GAME1.SAV")).place.folder);
  EXPECT_EQ(linked.place.folder, dir.File("elsewhere/faithedit-backups/saves"));
#endif
}

class SafetyNetTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteAll(game.save, before); }
  void Open(FileCalls& calls = FileCalls::System()) {
    file.Close();
    file.SetCalls(calls);
    ASSERT_TRUE(file.Open(game.save));
    net.emplace(game.place, "GAME1.SAV", calls);
    net->save_without_backup = [this](const FileError& why) {
      const std::string reason = why.Reason();
      asked.push_back(reason);
      if (while_asked) while_asked();
      return answer;
    };
    net->copy_not_deleted = [this](const CopyNotDeleted& failure) { not_deleted.push_back(failure); };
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
  // The journal of TwoBytes, written as a change cut short leaves it.
  void LeaveJournal() {
    SaveFile plain;
    ASSERT_TRUE(plain.Open(game.save));
    const ChangePlan plan = plain.Plan(TwoBytes());
    fs::create_directories(game.backups);
    WriteAll(SafetyNet(game.place, "GAME1.SAV").JournalPath(), EncodeJournal({game.save, plan, RestHash(plain, plan)}));
  }

  GameFolder game;
  const std::vector<std::uint8_t> before = Bytes(5000);
  SaveFile file;
  std::optional<SafetyNet> net;
  std::vector<std::string> asked;
  std::function<void()> while_asked;
  std::vector<CopyNotDeleted> not_deleted;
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
      EXPECT_EQ(e.subject(), FileError::Subject::Save);
      EXPECT_EQ(e.Reason(), FileErrorText(kErrorIo));
    }
    EXPECT_EQ(ReadAll(game.save), before);
    EXPECT_FALSE(fs::exists(net->JournalPath()));
  }
}

// With no copy, and so no journal, a failed change is put back all the
// same: from the plan it holds. A change that grows the file finds a full
// disk before its first byte.
TEST_F(SafetyNetTest, WithoutABackupAFailedChangeIsPutBackFromItsPlan) {
  struct Case {
    const char* name;
    FailingCalls::Kind kind;
    std::size_t copy_length;  // of a restore; 0 for TwoBytes
    FileError::Effect effect;
  };
  const Case cases[] = {
      {"a write of the change", FailingCalls::kPwrite, 0, FileError::Effect::Undone},
      {"the sync of the change", FailingCalls::kFsync, 0, FileError::Effect::Undone},
      {"a write of a restore that grows it", FailingCalls::kPwrite, 7000, FileError::Effect::Undone},
      {"the room for a restore that grows it", FailingCalls::kReserve, 7000, FileError::Effect::NotChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file.Close();
    fs::remove_all(game.backups);
    WriteAll(game.backups, Bytes(3));  // no copy can be made
    WriteAll(game.save, before);
    WriteAll(game.dir.File("copy"), Bytes(c.copy_length, 3));
    FailingCalls calls;
    calls.kind = c.kind;
    calls.fail_at = 1;
    calls.error = kErrorNoSpace;
    answer = true;
    Open(calls);
    SaveFile copy;
    ASSERT_TRUE(copy.Open(game.dir.File("copy"), Access::ReadOnly));
    try {
      if (c.copy_length > 0)
        RestoreFromCopy(file, *net, copy);
      else
        file.Apply(TwoBytes());
      FAIL() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.effect(), c.effect);
      EXPECT_EQ(e.Reason(), FileErrorText(kErrorNoSpace));
    }
    EXPECT_EQ(ReadAll(game.save), before);
    // What was put back is the program's own: the visit goes on.
    calls.fail_at = 0;
    file.Apply(TwoBytes());
    EXPECT_EQ(ReadAll(game.save), After());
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

// The game saves while the question waits, or while the copy is written: the
// last look before the journal sees it, and nothing is written.
TEST_F(SafetyNetTest, ASaveWrittenWhileTheQuestionWaitsIsNotOverwritten) {
  std::vector<std::uint8_t> games = before;
  games[4000] ^= 0xFF;
  fs::remove_all(game.backups);
  WriteAll(game.backups, Bytes(3));  // so that the question is asked
  answer = true;
  while_asked = [&] { WriteAll(game.save, games); };
  Open();
  EXPECT_THROW(file.Apply(TwoBytes()), FileChangedElsewhere);
  EXPECT_EQ(ReadAll(game.save), games);

  fs::remove(game.backups);
  WriteAll(game.save, before);
  FailingCalls calls;
  bool saved = false;
  calls.before_fsync = [&] {
    if (!saved) WriteAll(game.save, games);  // the copy's fsync comes first
    saved = true;
  };
  Open(calls);
  EXPECT_THROW(file.Apply(TwoBytes()), FileChangedElsewhere);
  EXPECT_EQ(ReadAll(game.save), games);
  EXPECT_FALSE(fs::exists(net->JournalPath()));
  EXPECT_TRUE(ListBackups(game.backups, "GAME1.SAV").empty()) << "a copy of neither save is kept";
}

// A save larger than the read cache, written by the game in the middle of
// its copy: the copy holds part of each, and is never kept.
TEST_F(SafetyNetTest, ACopyTheGameWroteDuringIsNotKept) {
  const std::vector<std::uint8_t> large = Bytes(6 * 64 * 1024 + 100);
  std::vector<std::uint8_t> games = large;
  games[10] ^= 0xFF;
  games[games.size() - 10] ^= 0xFF;
  for (bool same_times : {false, true}) {
    SCOPED_TRACE(same_times ? "its times put back" : "its times as the write left them");
    file.Close();
    fs::remove_all(game.backups);
    WriteAll(game.save, large);
    struct MidCopyCalls : FailingCalls {
      std::function<void()> at_third_write = [] {};
      int writes = 0;
      std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t n, std::int64_t at) override {
        if (++writes == 3) at_third_write();
        return FailingCalls::Pwrite(fd, buf, n, at);
      }
    } calls;
    calls.at_third_write = [&] {
      const auto written = fs::last_write_time(game.save);
      WriteAll(game.save, games);
      if (same_times) fs::last_write_time(game.save, written);
    };
    Open(calls);
    EXPECT_THROW(file.Apply(TwoBytes()), FileChangedElsewhere);
    EXPECT_EQ(ReadAll(game.save), games);
    EXPECT_TRUE(ListBackups(game.backups, "GAME1.SAV").empty());
    for (const auto& entry : fs::directory_iterator(game.backups))
      EXPECT_TRUE(entry.path().filename().string().ends_with(".lock")) << entry.path() << " left behind";
  }
}

// Each failure before the first byte of the save is written leaves no
// journal, and names the file that failed.
TEST_F(SafetyNetTest, AJournalThatCannotBeMadeChangesNothingAndIsGone) {
  struct Case {
    const char* name;
    FailingCalls::Kind kind;
    int fail_at;
    FileError::Subject subject;
  };
  const Case cases[] = {
      {"the journal's write", FailingCalls::kPwrite, 2, FileError::Subject::Journal},
      {"the journal's fsync", FailingCalls::kFsync, 4, FileError::Subject::Journal},
      {"the folder's fsync after it", FailingCalls::kFsync, 5, FileError::Subject::BackupsFolder},
      {"the lock", FailingCalls::kLock, 2, FileError::Subject::Lock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(game.save, before);
    FailingCalls calls;
    Open(calls);
    file.Apply(Change());  // the copy, made with the first change of the visit
    calls.kind = c.kind;
    calls.error = kErrorNoSpace;
    // The first change made the copy, its fsync, the folder's (twice for
    // the mkdir), the journal's and the save's.
    calls.seen = 0;
    calls.fail_at = c.fail_at - (c.kind == FailingCalls::kFsync ? 0 : 1);
    if (c.kind == FailingCalls::kFsync) calls.fail_at = c.fail_at - 3;
    try {
      file.Apply(TwoBytes());
      FAIL() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.subject(), c.subject);
      EXPECT_EQ(e.effect(), FileError::Effect::NotChanged);
      EXPECT_EQ(e.Reason(), FileErrorText(kErrorNoSpace));
      EXPECT_TRUE(e.path().starts_with("faithedit-backups")) << e.path();
    }
    EXPECT_EQ(ReadAll(game.save), before);
    EXPECT_FALSE(fs::exists(net->JournalPath()));
    Open();
    EXPECT_EQ(net->Recover(file).recovery, SafetyNet::Recovery::Nothing);
    fs::remove_all(game.backups);
  }
}

TEST_F(SafetyNetTest, OpeningPutsBackOnlyAStateTheChangeCanHaveLeft) {
  std::vector<std::uint8_t> half = before;
  half[10] = 0xAA;
  std::vector<std::uint8_t> newer = After();  // the game saved over it
  newer[4000] ^= 1;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t cut;  // bytes of the journal cut off its end
    SafetyNet::Recovery recovery;
    std::vector<std::uint8_t> left;
  };
  const Case cases[] = {
      {"half written", half, 0, SafetyNet::Recovery::Undone, before},
      {"wholly written", After(), 0, SafetyNet::Recovery::Undone, before},
      {"not yet written", before, 0, SafetyNet::Recovery::NeverStarted, before},
      {"a journal cut short", half, 5, SafetyNet::Recovery::Nothing, half},
      {"written since, the same size", newer, 0, SafetyNet::Recovery::LeftAsItIs, newer},
      {"written since, of another size", Bytes(4000), 0, SafetyNet::Recovery::LeftAsItIs, Bytes(4000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows keeps the name of a file deleted while open until it closes.
    file.Close();
    WriteAll(game.save, before);
    LeaveJournal();
    std::vector<std::uint8_t> journal = ReadAll(SafetyNet(game.place, "GAME1.SAV").JournalPath());
    journal.resize(journal.size() - c.cut);
    WriteAll(SafetyNet(game.place, "GAME1.SAV").JournalPath(), journal);
    // Written anew: another inode, as after a copy or a remount decides nothing.
    fs::remove(game.save);
    WriteAll(game.save, c.file);
    Open();
    const SafetyNet::Recovered found = net->Recover(file);
    EXPECT_EQ(found.recovery, c.recovery);
    EXPECT_FALSE(found.journal_kept);
    EXPECT_EQ(ReadAll(game.save), c.left);
    EXPECT_FALSE(fs::exists(net->JournalPath()));
  }
}

// Whole journals, checksum and all, that no change of this file can have
// left: never applied, and kept aside under a name that says so.
TEST_F(SafetyNetTest, OnlyAJournalFaitheditCanHaveWrittenIsApplied) {
  const auto whole = [](std::vector<std::uint8_t> body) {
    const Digest128 sum = HashOf(body);
    for (std::uint64_t part : {sum.low, sum.high})
      for (int i = 0; i < 8; ++i) body.push_back(static_cast<std::uint8_t>(part >> (8 * i)));
    return body;
  };
  std::vector<std::uint8_t> nonsense = {'F', 'E', 'J', 'O', 'U', 'R', 'N', '2'};
  for (int i = 0; i < 100; ++i) nonsense.push_back(static_cast<std::uint8_t>(i * 37));
  const std::string older = "FEJOURN1 and whatever an older faithedit wrote";
  const Offset length = static_cast<Offset>(before.size());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> journal;
    SafetyNet::Recovery recovery;
  };
  const Case cases[] = {
      {"a length of 32 GiB and no runs",
       EncodeJournal({game.save, {Offset{32} << 30, length, {}}, {}}), SafetyNet::Recovery::NotAJournal},
      {"a run past both lengths", EncodeJournal({game.save, {length, length, {{length + 10, {1}, {2}}}}, {}}),
       SafetyNet::Recovery::NotAJournal},
      {"a grown length its runs do not fill", EncodeJournal({game.save, {length, length + 100, {}}, {}}),
       SafetyNet::Recovery::NotAJournal},
      {"nonsense under a valid checksum", whole(nonsense), SafetyNet::Recovery::NotAJournal},
      {"larger than any change of the file", std::vector<std::uint8_t>(LargestJournal(length) + 1),
       SafetyNet::Recovery::NotAJournal},
      {"an older faithedit's", std::vector<std::uint8_t>(older.begin(), older.end()),
       SafetyNet::Recovery::OlderJournal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file.Close();
    fs::remove_all(game.backups);
    WriteAll(game.save, before);
    fs::create_directories(game.backups);
    const std::string journal = SafetyNet(game.place, "GAME1.SAV").JournalPath();
    WriteAll(journal, c.journal);
    Open();
    const SafetyNet::Recovered found = net->Recover(file);
    EXPECT_EQ(found.recovery, c.recovery);
    EXPECT_FALSE(found.journal_kept);
    EXPECT_EQ(ReadAll(game.save), before);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(ReadAll(journal + ".refused.1"), c.journal) << "the journal is kept aside as it was";
    // The next one found goes beside it.
    WriteAll(journal, c.journal);
    EXPECT_EQ(net->Recover(file).recovery, c.recovery);
    EXPECT_TRUE(fs::exists(journal + ".refused.2"));
  }
}

// The game saves, in place or by a rename, at each step of a change: what it
// wrote is never overwritten unseen, and the change is never told as saved
// unless it is in the file at the save's path.
TEST_F(SafetyNetTest, AGameSaveDuringAChangeIsNeverOverwrittenNorToldAsSaved) {
  std::vector<std::uint8_t> games = before;
  games[4000] ^= 0xFF;
  struct Case {
    const char* name;
    int fsync;  // before which fsync of the change the game saves
    bool by_rename;
    bool while_writing;  // found after the change's writes
  };
  // The fsyncs of a change after the visit's first: the journal's, its
  // folder's, the save's, and the folder's after the journal is deleted.
  const Case cases[] = {
      {"in place during the journal's sync", 1, false, false},
      {"in place during its folder's sync", 2, false, false},
      {"by a rename during its folder's sync", 2, true, false},
      {"in place during the save's sync", 3, false, true},
      {"by a rename during the save's sync", 3, true, true},
      {"in place during the last folder sync", 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file.Close();
    fs::remove_all(game.backups);
    WriteAll(game.save, before);
    FailingCalls calls;
    Open(calls);
    file.Apply(Change());  // the visit's copy
    int fsyncs = 0;
    calls.before_fsync = [&] {
      if (++fsyncs != c.fsync) return;
      if (c.by_rename) {
        // Windows replaces no file that is open: it is moved aside first.
        WriteAll(game.save + ".new", games);
        fs::rename(game.save, game.save + ".old");
        fs::rename(game.save + ".new", game.save);
      } else {
        WriteAll(game.save, games);
      }
    };
    try {
      file.Apply(TwoBytes());
      FAIL() << "told as saved";
    } catch (const FileChangedElsewhere& e) {
      EXPECT_EQ(e.while_writing, c.while_writing);
      if (c.while_writing) {
        const std::vector<BackupCopy> copies = ListBackups(game.backups, "GAME1.SAV");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(e.copy, net->Shown(copies[0].path));
      }
    }
    EXPECT_EQ(ReadAll(game.save), games) << "the game's save was written over";
    EXPECT_FALSE(fs::exists(net->JournalPath()));
    calls.before_fsync = [] {};
    EXPECT_THROW(file.Apply(TwoBytes()), FileChangedElsewhere) << "the visit goes on as if nothing happened";
    EXPECT_EQ(ReadAll(game.save), games);
    Open();
    EXPECT_EQ(net->Recover(file).recovery, SafetyNet::Recovery::Nothing);
    EXPECT_EQ(ReadAll(game.save), games);
  }
}

// A save in any folder gets the whole net at its first change, every folder
// of its place made; one that cannot be made is named.
TEST_F(SafetyNetTest, ASaveOutsideSaveGameHasItsNetToo) {
  const std::string folder = game.dir.File("OLDSAVES");
  fs::create_directory(folder);
  const std::string save = folder + kPathSeparator + "GAME1.SAV";
  WriteAll(save, before);  // HomeOf takes the real path of a file that is there
  const SaveHome home = HomeOf(save);
  EXPECT_EQ(home.place.folder, game.dir.File("faithedit-backups") + kPathSeparator + "OLDSAVES");
  for (bool file_in_the_way : {false, true}) {
    SCOPED_TRACE(file_in_the_way ? "a file where faithedit-backups should be" : "nothing there yet");
    fs::remove_all(game.dir.File("faithedit-backups"));
    WriteAll(save, before);
    if (file_in_the_way) WriteAll(game.dir.File("faithedit-backups"), Bytes(3));
    std::vector<FileError> failures;
    SaveFile other;
    ASSERT_TRUE(other.Open(save));
    SafetyNet other_net(home.place, home.name);
    other_net.save_without_backup = [&](const FileError& why) {
      failures.push_back(why);
      return false;
    };
    other.Protect(other_net);
    if (file_in_the_way) {
      EXPECT_THROW(other.Apply(TwoBytes()), ChangeDeclined);
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].subject(), FileError::Subject::BackupsFolder);
      EXPECT_EQ(failures[0].op(), FileError::Op::Make);
      EXPECT_EQ(failures[0].path(), home.place.folder);
      EXPECT_EQ(ReadAll(save), before);
      continue;
    }
    other.Apply(TwoBytes());
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(ListBackups(home.place.folder, "GAME1.SAV").size(), 1u);
    EXPECT_EQ(ReadAll(ListBackups(home.place.folder, "GAME1.SAV")[0].path), before);
    EXPECT_TRUE(fs::exists(other_net.LockPath()));
    EXPECT_EQ(ReadAll(save), After());
  }
}

TEST_F(SafetyNetTest, AJournalThatCannotBeDeletedIsToldAndNeverWritesAgain) {
  LeaveJournal();
  std::vector<std::uint8_t> half = before;
  half[3000] = 0xBB;
  WriteAll(game.save, half);
  struct CountingCalls : FailingCalls {
    int writes = 0;
    std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t n, std::int64_t at) override {
      ++writes;
      return FailingCalls::Pwrite(fd, buf, n, at);
    }
  } counting;
  for (int opening : {1, 2}) {
    SCOPED_TRACE(opening);
    counting.kind = FailingCalls::kUnlink;
    counting.seen = 0;
    counting.fail_at = 1;
    counting.writes = 0;
    Open(counting);
    const SafetyNet::Recovered found = net->Recover(file);
    EXPECT_EQ(found.recovery, opening == 1 ? SafetyNet::Recovery::Undone : SafetyNet::Recovery::NeverStarted);
    ASSERT_TRUE(found.journal_kept);
    EXPECT_EQ(found.journal_kept->subject(), FileError::Subject::Journal);
    EXPECT_EQ(found.journal_kept->path(), SystemPath("faithedit-backups/GAME1.SAV.journal"));
    EXPECT_EQ(counting.writes > 0, opening == 1) << "the second opening finds the file as before and writes nothing";
    EXPECT_EQ(ReadAll(game.save), before);
    EXPECT_TRUE(fs::exists(net->JournalPath()));
  }
  // And a change of the same visit goes on over it.
  file.Apply(TwoBytes());
  EXPECT_EQ(ReadAll(game.save), After());
}

// A rollback that failed keeps its journal; the next change of the visit puts
// it back first and is refused until it can.
TEST_F(SafetyNetTest, AJournalKeptByAFailedRollbackIsNeverOverwritten) {
  FailingCalls calls;
  Open(calls);
  file.Apply(Change());  // the copy
  calls.kind = FailingCalls::kPwrite;
  calls.seen = 0;
  calls.fail_at = 3;  // the journal, the first byte; then the second and on
  calls.from_then_on = true;
  try {
    file.Apply(TwoBytes());
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.effect(), FileError::Effect::MayBePartial);
  }
  std::vector<std::uint8_t> half = before;
  half[10] = 0xAA;
  EXPECT_EQ(ReadAll(game.save), half);
  ASSERT_TRUE(fs::exists(net->JournalPath()));

  Change other;
  other.Byte(20, 0x11);
  calls.seen = 0;
  calls.fail_at = 1;  // the undo again
  EXPECT_THROW(file.Apply(other), FileError);
  EXPECT_EQ(ReadAll(game.save), half);
  calls.fail_at = 0;
  file.Apply(other);
  std::vector<std::uint8_t> expected = before;
  expected[20] = 0x11;
  EXPECT_EQ(ReadAll(game.save), expected) << "the half change undone, the new one made";
  EXPECT_FALSE(fs::exists(net->JournalPath()));
}

// Another faithedit in the middle of a change (here while its save is
// synced) holds the lock: a second may neither undo that change nor write.
TEST_F(SafetyNetTest, OneChangeAtATime) {
  FailingCalls calls;
  std::optional<SafetyNet::Recovered> second_opening;
  bool second_refused = false;
  int fsyncs = 0;
  // The folder made and synced in its parent, the copy and the folder, the
  // journal and the folder: then the save's.
  calls.before_fsync = [&] {
    if (++fsyncs != 6) return;
    SaveFile other;
    ASSERT_TRUE(other.Open(game.save));
    SafetyNet other_net(game.place, "GAME1.SAV");
    EXPECT_THROW(other_net.Recover(other), ChangeInProgress);
    other.Protect(other_net);
    Change change;
    change.Byte(1, 1);
    try {
      other.Apply(change);
    } catch (const ChangeInProgress&) {
      second_refused = true;
    }
  };
  Open(calls);
  file.Apply(TwoBytes());
  EXPECT_TRUE(second_refused);
  EXPECT_EQ(ReadAll(game.save), After());
  // Once done, the lock is free again.
  SaveFile later;
  ASSERT_TRUE(later.Open(game.save));
  SafetyNet later_net(game.place, "GAME1.SAV");
  EXPECT_EQ(later_net.Recover(later).recovery, SafetyNet::Recovery::Nothing);
}

// Nobody can stand a file or a link at the name beforehand.
TEST_F(SafetyNetTest, TheTemporaryCopysNameIsThisProcesssOwnAndCannotBeGuessed) {
  struct NamingCalls : FileCalls {
    std::vector<std::string> made;
    FileHandle Open(const std::string& path, OpenMode mode) override {
      if (mode == OpenMode::CreateNew && path.ends_with(".copying")) made.push_back(fs::path(path).filename().string());
      return FileCalls::Open(path, mode);
    }
  } calls;
  // Two visits, each with its copy.
  for (int visit = 0; visit < 2; ++visit) {
    Open(calls);
    file.Apply(TwoBytes());
  }
  ASSERT_EQ(calls.made.size(), 2u);
  const std::regex name("\\.GAME1\\.SAV\\." + std::to_string(ProcessId()) + "\\.[0-9a-f]{16}\\.copying");
  for (const std::string& made : calls.made) EXPECT_TRUE(std::regex_match(made, name)) << made;
  EXPECT_NE(calls.made[0], calls.made[1]);
}

TEST_F(SafetyNetTest, RestoreTakesTheCopysBytesAndLengthInPlace) {
  for (std::size_t copy_length : {std::size_t{3000}, std::size_t{5000}, std::size_t{7000}}) {
    SCOPED_TRACE(copy_length);
    WriteAll(game.save, before);
    const std::vector<std::uint8_t> copy_bytes = Bytes(copy_length, 3);
    WriteAll(game.dir.File("copy"), copy_bytes);
    const auto permissions = fs::status(game.save).permissions();
    Open();
    const testing::FileIdentity identity = testing::IdentityAt(game.save);
    SaveFile copy;
    ASSERT_TRUE(copy.Open(game.dir.File("copy"), Access::ReadOnly));
    RestoreFromCopy(file, *net, copy);
    EXPECT_EQ(ReadAll(game.save), copy_bytes);
    EXPECT_EQ(file.FileLength(), static_cast<Offset>(copy_length));
    EXPECT_EQ(testing::IdentityAt(game.save), identity) << "the same file, changed in place";
    EXPECT_EQ(fs::status(game.save).permissions(), permissions);
    // The state before the restore is itself kept.
    EXPECT_EQ(ReadAll(ListBackups(game.backups, "GAME1.SAV").front().path), before);
    fs::remove_all(game.backups);
  }
}

// With the most copies kept, a restore from the second oldest keeps it; a
// restore that fails prunes nothing.
TEST_F(SafetyNetTest, ARestoreNeverPrunesTheCopyItRestoresFrom) {
  fs::create_directories(game.backups);
  SaveFile plain;
  ASSERT_TRUE(plain.Open(game.save));
  for (int i = 0; i < kBackupsKept + 1; ++i) MakeBackup(FileCalls::System(), plain, game.backups, "GAME1.SAV", 1000 + i);
  plain.Close();
  WriteAll(game.save, After());
  const BackupCopy chosen = ListBackups(game.backups, "GAME1.SAV")[kBackupsKept - 1];

  FailingCalls calls;
  calls.kind = FailingCalls::kFsync;
  calls.fail_at = 5;  // the copy, the folder, the journal, the folder, the save
  Open(calls);
  SaveFile copy;
  ASSERT_TRUE(copy.Open(chosen.path, Access::ReadOnly));
  EXPECT_THROW(RestoreFromCopy(file, *net, copy), FileError);
  EXPECT_EQ(ListBackups(game.backups, "GAME1.SAV").size(), static_cast<std::size_t>(kBackupsKept + 2));
  EXPECT_EQ(ReadAll(game.save), After());

  Open();
  ASSERT_TRUE(copy.Open(chosen.path, Access::ReadOnly));
  RestoreFromCopy(file, *net, copy);
  EXPECT_EQ(ReadAll(game.save), before);
  EXPECT_TRUE(fs::exists(chosen.path));
  EXPECT_TRUE(not_deleted.empty());
}

TEST_F(SafetyNetTest, AnOldCopyThatCannotBeDeletedIsTold) {
  fs::create_directories(game.backups);
  SaveFile plain;
  ASSERT_TRUE(plain.Open(game.save));
  for (int i = 0; i < kBackupsKept + 1; ++i) MakeBackup(FileCalls::System(), plain, game.backups, "GAME1.SAV", 1000 + i);
  FailingCalls calls;
  calls.kind = FailingCalls::kUnlink;
  calls.fail_at = 2;  // the journal goes, then the first old copy does not
  calls.error = kErrorIo;
  Open(calls);
  file.Apply(TwoBytes());
  ASSERT_EQ(not_deleted.size(), 1u);
  EXPECT_EQ(not_deleted[0].error, kErrorIo);
  EXPECT_EQ(ReadAll(game.save), After());
}

}  // namespace
}  // namespace faithedit
