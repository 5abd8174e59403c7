// Every writing road, the restore of a backup and the opening of a save whose
// last change was cut short, run through the driver while the file layer fails
// one of its system calls: each call of each kind the road makes, on the save,
// its backup copy, its journal and the backups folder, in turn, once or from
// then on. The save is larger than the read cache, so that reads fail in the
// middle of the copy and of the scans. A failure must reach the user with the
// system's reason, or as the question whether to save without a backup; no
// success may follow it; the save must never be changed outside the road's
// bytes, and when it is next opened it must be wholly as before the change or,
// after a success, wholly as after it. An interrupted or partial call must
// leave the same file as a run without faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "driver/open_save.h"
#include "savefile/safety_net.h"
#include "support/swept_roads.h"

namespace faithedit {
namespace {

using testing::ChangedOffsets;
using testing::PreparedSave;
using testing::RoadCase;

enum class Call { Open, Pread, Pwrite, Fsync, Ftruncate, Rename, Unlink, Mkdir, Lock, Reserve };
constexpr std::array<Call, 10> kCalls = {Call::Open,   Call::Pread,  Call::Pwrite, Call::Fsync, Call::Ftruncate,
                                         Call::Rename, Call::Unlink, Call::Mkdir,  Call::Lock,  Call::Reserve};
constexpr std::array<const char*, 10> kCallNames = {"open",   "pread",  "pwrite", "fsync", "ftruncate",
                                                    "rename", "unlink", "mkdir",  "lock",  "reserve"};
using CallCounts = std::array<int, kCalls.size()>;

// Short: a read of half what was asked, a write of half (of nothing, for one
// byte), as a full disk or a signal can leave them; both are to be retried.
enum class Fault { Eio, Enospc, Eintr, Short };
// A failure of the one call, or of that call and every later one of its kind,
// as on a disk that stays full or broken.
enum class Span { Once, FromThenOn };

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Eio: return "EIO";
    case Fault::Enospc: return "ENOSPC";
    case Fault::Eintr: return "EINTR";
    case Fault::Short: return "short";
  }
  return "";
}

// The calls that are retried when interrupted or short are the ones that
// move bytes or wait for the disk.
std::vector<Fault> FaultsOf(Call c) {
  switch (c) {
    case Call::Pread:
    case Call::Pwrite: return {Fault::Eio, Fault::Enospc, Fault::Eintr, Fault::Short};
    case Call::Fsync:
    case Call::Ftruncate:
    case Call::Reserve: return {Fault::Eio, Fault::Enospc, Fault::Eintr};
    default: return {Fault::Eio, Fault::Enospc};
  }
}

bool IsFailure(Fault f) { return f == Fault::Eio || f == Fault::Enospc; }

std::string ReasonOf(Fault f) { return FileErrorText(f == Fault::Eio ? kErrorIo : kErrorNoSpace); }

// Counts the calls made since Arm and fails the chosen one; before Arm every
// call goes through uncounted.
class FaultyCalls : public FileCalls {
 public:
  void Arm() {
    armed_ = true;
    made_ = {};
  }
  void Disarm() { armed_ = false; }
  void FailAt(Call call, int n, Fault fault, Span span) {
    call_ = call;
    at_ = n;
    fault_ = fault;
    span_ = span;
  }
  void FailNothing() { at_ = 0; }
  const CallCounts& made() const { return made_; }

  FileHandle Open(const std::string& path, OpenMode mode) override {
    return Hit(Call::Open) ? Fail() : FileCalls::Open(path, mode);
  }
  std::int64_t Pread(FileHandle fd, void* buf, std::size_t count, std::int64_t offset) override {
    if (Hit(Call::Pread)) {
      if (fault_ != Fault::Short) return Fail();
      count = std::max<std::size_t>(1, count / 2);
    }
    return FileCalls::Pread(fd, buf, count, offset);
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t count, std::int64_t offset) override {
    if (Hit(Call::Pwrite)) {
      if (fault_ != Fault::Short) return Fail();
      if (count / 2 == 0) return 0;
      return FileCalls::Pwrite(fd, buf, count / 2, offset);
    }
    return FileCalls::Pwrite(fd, buf, count, offset);
  }
  // The sweep never loses power: a sound fsync need not wait for the disk.
  int Fsync(FileHandle) override { return Hit(Call::Fsync) ? Fail() : 0; }
  int Ftruncate(FileHandle fd, std::int64_t length) override {
    return Hit(Call::Ftruncate) ? Fail() : FileCalls::Ftruncate(fd, length);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Hit(Call::Rename) ? Fail() : FileCalls::Rename(from, to);
  }
  int Unlink(const std::string& path) override { return Hit(Call::Unlink) ? Fail() : FileCalls::Unlink(path); }
  int Mkdir(const std::string& path) override { return Hit(Call::Mkdir) ? Fail() : FileCalls::Mkdir(path); }
  FileHandle Lock(const std::string& path) override { return Hit(Call::Lock) ? Fail() : FileCalls::Lock(path); }
  int Reserve(FileHandle fd, std::int64_t length) override {
    return Hit(Call::Reserve) ? Fail() : FileCalls::Reserve(fd, length);
  }

 private:
  bool Hit(Call c) {
    if (!armed_) return false;
    const int n = ++made_[static_cast<std::size_t>(c)];
    return c == call_ && at_ > 0 && (n == at_ || (span_ == Span::FromThenOn && n > at_));
  }
  int Fail() const {
    SetLastFileError(fault_ == Fault::Eio ? kErrorIo : fault_ == Fault::Enospc ? kErrorNoSpace : kErrorInterrupted);
    return -1;
  }

  bool armed_ = false;
  CallCounts made_{};
  Call call_ = Call::Open;
  int at_ = 0;
  Fault fault_ = Fault::Eio;
  Span span_ = Span::Once;
};

bool Shown(const std::vector<std::string>& screens, const std::string& text) {
  return std::any_of(screens.begin(), screens.end(),
                     [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

// One road as the sweep runs it: the files it starts from, its keys and how it
// is run, with every call through calls once the road starts.
struct SweptRoad {
  std::string name;
  std::string success;  // shown only once the change is on disk
  std::function<void()> prepare;
  std::vector<Key> keys;
  // Runs the road: empty, or how it went astray.
  std::function<std::string(App&, FaultyCalls&)> run;
  std::vector<std::uint8_t> before;                // what a failure must leave when the file is next opened
  std::optional<std::vector<std::uint8_t>> after;  // what a success leaves, when known beforehand
  std::set<Offset> allowed;                        // the only bytes it may write; empty for any
  bool changes = true;                             // false for the opening, which only puts back
};

struct RunResult {
  std::vector<std::string> screens;
  int questions = 0;
  CallCounts calls{};
  std::vector<std::uint8_t> file;  // as the road left it
  bool journal_after_run = false;
  std::vector<std::uint8_t> reopened;  // as the next opening from the chooser finds it
  bool journal_after_reopening = false;
  std::string astray;  // how the road went astray: what it threw, or where it ended
};

// The next opening of the save from the chooser, on a sound disk.
void Reopen(const PreparedSave& save, RunResult& r) {
  ScriptedTerminal term;
  for (int i = 0; i < 4; ++i) term.Push(Key::Char(' '));
  App app(term);
  app.save_folder = save.save_folder;
  if (!OpenUnderNet(app, testing::kSaveName)) r.astray += "the next opening refused the save";
  r.journal_after_reopening = app.net && std::filesystem::exists(app.net->JournalPath());
  app.file.Close();
  r.reopened = testing::FileBytes(save.path);
}

RunResult RunRoad(const SweptRoad& road, const PreparedSave& save, FaultyCalls& calls, bool save_without_backup) {
  road.prepare();
  testing::RoadTerminal term(road.keys, save_without_backup);
  RunResult r;
  {
    App app(term);
    try {
      r.astray = road.run(app, calls);
    } catch (const std::exception& e) {
      r.astray = std::string(e.what()) + " escaped the road";
    } catch (...) {
      r.astray = "something not an exception escaped the road";
    }
    calls.Disarm();
  }
  r.calls = calls.made();
  r.screens = std::move(term.screens);
  r.questions = term.questions;
  r.file = testing::FileBytes(save.path);
  r.journal_after_run = std::filesystem::exists(save.backups + kPathSeparator + testing::kSaveName + ".journal");
  Reopen(save, r);
  return r;
}

// Where two files differ, for a failure message (the bytes themselves are
// too many to print).
std::string Difference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& got) {
  if (expected.size() != got.size())
    return "length " + std::to_string(got.size()) + " instead of " + std::to_string(expected.size());
  const std::vector<std::int64_t> at = ChangedOffsets(expected, got);
  return at.empty() ? "no difference"
                    : std::to_string(at.size()) + " bytes differ, the first at " + std::to_string(at.front());
}

// Every byte as before the change or as after it, at a length between the
// two: what a change cut short may leave.
bool Between(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
             const std::vector<std::uint8_t>& file) {
  if (file == before || file == after) return true;
  if (file.size() < std::min(before.size(), after.size()) || file.size() > std::max(before.size(), after.size()))
    return false;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const bool as_before = i < before.size() && file[i] == before[i];
    const bool as_after = i < after.size() && file[i] == after[i];
    if (!as_before && !as_after) return false;
  }
  return true;
}

// A road's run without faults, which every faulty run is held to.
struct CleanRun {
  const SweptRoad& road;
  RunResult result;
  const std::vector<std::uint8_t>& after() const { return result.file; }
};

void CheckCleanRun(const PreparedSave& save, const CleanRun& clean) {
  const SweptRoad& road = clean.road;
  const RunResult& r = clean.result;
  ASSERT_EQ(r.astray, "");
  ASSERT_FALSE(Shown(r.screens, "Cannot ")) << r.screens.back();
  ASSERT_EQ(r.questions, 0);
  ASSERT_TRUE(road.success.empty() || Shown(r.screens, road.success)) << "no " << road.success;
  ASSERT_TRUE(!road.after || r.file == *road.after) << Difference(*road.after, r.file);
  ASSERT_EQ(r.file != road.before, road.changes) << "the road's change keys changed nothing";
  for (std::int64_t at : ChangedOffsets(road.before, r.file))
    ASSERT_TRUE(road.allowed.empty() || road.allowed.count(at)) << "a clean run wrote at " << at;
  ASSERT_TRUE(r.reopened == r.file) << "the next opening changed the file: " << Difference(r.file, r.reopened);
  ASSERT_FALSE(r.journal_after_reopening);
  if (!road.changes) return;
  // One copy of the save as it was, made before the change.
  const std::vector<BackupCopy> copies = ListBackups(save.backups, testing::kSaveName);
  ASSERT_FALSE(copies.empty());
  ASSERT_TRUE(testing::FileBytes(copies.front().path) == road.before) << "the newest copy is not the save before";
}

// An interrupted or partial call, retried: the same file and messages as
// without it.
void CheckRetriedRun(const std::string& point, const CleanRun& clean, const RunResult& r) {
  ASSERT_EQ(r.astray, "") << point;
  ASSERT_TRUE(r.file == clean.after()) << point << ": the retried call left another file, "
                                       << Difference(clean.after(), r.file);
  ASSERT_TRUE(r.reopened == clean.after()) << point << ": " << Difference(clean.after(), r.reopened);
  ASSERT_FALSE(Shown(r.screens, "Cannot ")) << point;
  ASSERT_TRUE(clean.road.success.empty() || Shown(r.screens, clean.road.success)) << point;
}

// Whether a screen's status rows hold one of the beginnings told, followed by
// the system's reason.
bool StatusTells(const RunResult& r, std::initializer_list<const char*> told, const std::string& reason) {
  for (const std::string& screen : r.screens) {
    const std::string status = testing::StatusText(screen);
    for (const char* beginning : told) {
      const std::size_t at = status.find(beginning);
      if (at != std::string::npos && status.find(": " + reason + ".", at) != std::string::npos) return true;
    }
  }
  return false;
}

// A failure told on the status rows with the system's reason: of the save
// or the copy, or of a file of the safety net named by its path.
bool FailureShown(const RunResult& r, const std::string& reason) {
  for (const char* told : {"Cannot read the save file: ", "Cannot write the save file: ", "Cannot read the copy: "})
    if (Shown(r.screens, told + reason)) return true;
  return StatusTells(r,
                     {"Cannot write the journal faithedit-backups", "Cannot read the journal faithedit-backups",
                      "Cannot delete the journal faithedit-backups", "Cannot lock faithedit-backups",
                      "Cannot write the backups folder faithedit-backups"},
                     reason);
}

// The failure as the user was told it, with the system's reason: on the
// status rows, or as the question about a backup, which names a backups
// folder that cannot be made.
bool ToldWithReason(const RunResult& r, const std::string& reason) {
  if (FailureShown(r, reason)) return true;
  return r.questions > 0 && (Shown(r.screens, "Cannot make a backup: " + reason + ".") ||
                             StatusTells(r, {"Cannot make the backups folder "}, reason));
}

// A failed call, with the question about a backup answered N: told with the
// system's reason, no success after it, nothing written but the road's bytes,
// and the save next opened as before the change.
void CheckFailedRun(const std::string& point, Call call, const std::string& reason, const CleanRun& clean,
                    const RunResult& r) {
  const SweptRoad& road = clean.road;
  ASSERT_EQ(r.astray, "") << point;
  ASSERT_TRUE(ToldWithReason(r, reason)) << point << ": the failure was not told with its reason";
  // The opening may have undone the change and then failed to delete its
  // journal, which it tells after the undo.
  const bool undone_then_failed = !road.changes && r.file == road.before;
  ASSERT_FALSE(!road.success.empty() && Shown(r.screens, road.success) && !undone_then_failed)
      << point << ": success shown after the failure";
  // The whole change is on disk, and only the folder's sync after its
  // journal, or the reading back of the file, went failed: that is said, and
  // the change stays.
  if (Shown(r.screens, "The change was saved, but a power loss now could still undo it.") ||
      Shown(r.screens, "The change was saved, but it could not be read back to be checked.")) {
    ASSERT_TRUE(r.file == clean.after()) << point << ": said saved, " << Difference(clean.after(), r.file);
    ASSERT_TRUE(r.reopened == clean.after()) << point << ": " << Difference(clean.after(), r.reopened);
    ASSERT_FALSE(r.journal_after_reopening) << point;
    return;
  }
  ASSERT_TRUE(call != Call::Pread || !road.changes || r.file == road.before)
      << point << ": a failed read led to writes, " << Difference(road.before, r.file);
  const bool said_unchanged = Shown(r.screens, "The change was undone.") ||
                              Shown(r.screens, "The save file was not changed.") || r.questions > 0;
  ASSERT_TRUE(!said_unchanged || r.file == road.before)
      << point << ": the file is not as before, " << Difference(road.before, r.file);
  // Said only when the rollback failed too, whose journal is left for the
  // next opening.
  ASSERT_TRUE(!Shown(r.screens, "The save file may be partly changed.") || r.journal_after_run)
      << point << ": may be partly changed, and no journal to put it back";
  // The opening may leave the cut-short change it failed to put back; the
  // next opening puts it back.
  ASSERT_TRUE(!road.changes || Between(road.before, clean.after(), r.file)) << point << ": wrote outside the change";
  ASSERT_TRUE(r.reopened == road.before) << point << ": the next opening found the save not as before, "
                                         << Difference(road.before, r.reopened);
  ASSERT_FALSE(r.journal_after_reopening) << point;
}

// The same failure with the question answered Y: the change is made without
// a copy, and fails or succeeds as any other; with no journal a failed write
// may leave part of it, which is said.
void CheckSavedWithoutBackup(const std::string& point, const std::string& reason, const CleanRun& clean,
                             const RunResult& r) {
  const SweptRoad& road = clean.road;
  ASSERT_EQ(r.astray, "") << point;
  ASSERT_GT(r.questions, 0) << point;
  ASSERT_TRUE(r.reopened == r.file) << point << ": the next opening changed the file";
  const bool failed = FailureShown(r, reason);
  if (!failed) {
    ASSERT_TRUE(r.file == clean.after()) << point << ": no failure told, yet " << Difference(clean.after(), r.file);
    ASSERT_TRUE(road.success.empty() || Shown(r.screens, road.success)) << point;
    return;
  }
  ASSERT_TRUE(ToldWithReason(r, reason)) << point;
  ASSERT_FALSE(!road.success.empty() && Shown(r.screens, road.success)) << point << ": success shown after the failure";
  ASSERT_TRUE(Between(road.before, clean.after(), r.file)) << point << ": wrote outside the change";
  ASSERT_TRUE(r.file == road.before || Shown(r.screens, "The save file may be partly changed.")) << point;
}

// The character the name roads work on.
constexpr std::size_t kCharacter = 1;

SweptRoad MenuRoad(const RoadCase& road, const PreparedSave& save, const RecordIndex& index, const Tables& tables) {
  SweptRoad swept;
  swept.name = testing::RoadName(road.road);
  swept.success = road.success;
  swept.prepare = [&save] { save.Restore(); };
  swept.keys = testing::ChangeKeys(road, tables, save, kCharacter);
  swept.run = [&save, &index](App& app, FaultyCalls& calls) -> std::string {
    if (!testing::OpenForRoad(app, save, index, calls)) return "the save did not open";
    calls.Arm();
    return MainMenu(app) == MenuExit::Chooser ? "" : "the menu did not go back to the chooser";
  };
  swept.before = save.bytes;
  swept.allowed = road.writes(index, save, kCharacter);
  return swept;
}

SweptRoad RestoreOf(const PreparedSave& save, const testing::RestoreStart& start) {
  SweptRoad swept;
  swept.name = std::string("Restore (") + start.name + ")";
  swept.success = testing::kRestoredMessage;
  swept.prepare = [&save, &start] { testing::PrepareRestore(save, start); };
  swept.keys = testing::RestoreKeys();
  swept.run = [&save](App& app, FaultyCalls& calls) {
    calls.Arm();
    testing::RunRestoreRoad(app, save, calls);
    return std::string();
  };
  swept.before = start.now;
  swept.after = save.bytes;
  return swept;
}

// Stands for the end of the program in the middle of a change.
struct Stopped {};

// Stops the program in the middle of the chosen write to the save: half its
// bytes are written.
class StoppingCalls : public FileCalls {
 public:
  StoppingCalls(std::string save_path, int stop_at) : save_path_(std::move(save_path)), stop_at_(stop_at) {}
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t count, std::int64_t offset) override {
    const std::optional<FileState> at_fd = StateOf(fd);
    const std::optional<FileState> save = StateAt(save_path_);
    const bool to_save = at_fd && save && at_fd->device == save->device && at_fd->inode == save->inode;
    if (to_save && ++writes_ == stop_at_) {
      FileCalls::Pwrite(fd, buf, count / 2, offset);
      throw Stopped();
    }
    return FileCalls::Pwrite(fd, buf, count, offset);
  }
  int Fsync(FileHandle) override { return 0; }

 private:
  std::string save_path_;
  int stop_at_;
  int writes_ = 0;
};

// The opening of the save from the chooser after a change that grows it was
// stopped in its last write: its journal is there, the bytes it changes in
// every block are written, and half of those it adds.
SweptRoad ReopeningAfterAStop(const PreparedSave& save) {
  SweptRoad swept;
  swept.name = "Opening after a change cut short";
  swept.success = "An interrupted change to " + testing::kSaveName + " was undone.";
  swept.prepare = [&save] {
    save.Restore();
    Change change;
    int writes = 0;
    for (std::size_t at = 200; at < save.bytes.size(); at += SaveFile::kBlockSize, ++writes)
      change.Byte(static_cast<Offset>(at), static_cast<std::uint8_t>(save.bytes[at] ^ 0x55));
    const auto length = static_cast<Offset>(save.bytes.size());
    for (Offset at = length; at < length + 100; ++at) change.Byte(at, 0xEE);
    change.SetLength(length + 100);
    StoppingCalls stopping(save.path, writes + 1);
    SaveFile file;
    file.SetCalls(stopping);
    ASSERT_TRUE(file.Open(save.path));
    SafetyNet net(BackupPlaceOf(save.save_folder), testing::kSaveName, stopping);
    file.Protect(net);
    ASSERT_THROW(file.Apply(change), Stopped);
  };
  swept.keys = {Key::Char(' ')};
  swept.run = [&save](App& app, FaultyCalls& calls) {
    app.file.SetCalls(calls);
    app.save_folder = save.save_folder;
    calls.Arm();
    if (OpenUnderNet(app, testing::kSaveName)) app.file.Close();
    return std::string();
  };
  swept.before = save.bytes;
  swept.after = save.bytes;
  swept.changes = false;
  return swept;
}

TEST(FaultSweep, EveryFailedCallOfEveryRoadIsToldAndTheSaveIsFoundWhole) {
  // Larger than the read cache, so that a copy or a scan reads block after
  // block; the variant with a map base other than 0.
  savegen::SaveSpec spec = savegen::DefaultSpec(3);
  spec.min_size = 6 * SaveFile::kBlockSize;
  ASSERT_GT(spec.min_size, SaveFile::kBlockSize * SaveFile::kBlockCount);
  const PreparedSave save(spec);
  ScriptedTerminal no_keys;
  App checked(no_keys);
  testing::OpenForMenu(checked, save);
  checked.file.Close();

  std::vector<SweptRoad> roads;
  for (const RoadCase& road : testing::RoadCases())
    roads.push_back(MenuRoad(road, save, checked.index, checked.tables));
  const std::vector<testing::RestoreStart> starts = testing::RestoreStarts(save);
  for (const testing::RestoreStart& start : starts) roads.push_back(RestoreOf(save, start));
  roads.push_back(ReopeningAfterAStop(save));

  int tried = 0;
  std::optional<int> change_fsyncs;
  for (const SweptRoad& road : roads) {
    SCOPED_TRACE(road.name);
    FaultyCalls calls;
    calls.FailNothing();
    const CleanRun clean{road, RunRoad(road, save, calls, false)};
    ASSERT_NO_FATAL_FAILURE(CheckCleanRun(save, clean));
    const CallCounts& made = clean.result.calls;
    std::printf("fault sweep: %s makes", road.name.c_str());
    for (Call call : kCalls)
      std::printf(" %d %ss", made[static_cast<std::size_t>(call)], kCallNames[static_cast<std::size_t>(call)]);
    std::printf("\n");
    // However many bytes a change writes, it waits for the disk as often;
    // a restore finds the backups folder there and need not sync its making.
    if (road.changes) {
      const bool folder_made = !road.name.starts_with("Restore");
      const int fsyncs = made[static_cast<std::size_t>(Call::Fsync)] - (folder_made ? 1 : 0);
      if (!change_fsyncs) change_fsyncs = fsyncs;
      ASSERT_EQ(fsyncs, *change_fsyncs) << "fsyncs of a change";
    }

    for (Call call : kCalls) {
      for (int n = 1; n <= made[static_cast<std::size_t>(call)]; ++n) {
        for (Fault fault : FaultsOf(call)) {
          for (Span span : {Span::Once, Span::FromThenOn}) {
            if (span == Span::FromThenOn && fault != Fault::Eio) continue;
            const std::string point = road.name + ": " + FaultName(fault) + " at " +
                                      kCallNames[static_cast<std::size_t>(call)] + " " + std::to_string(n) +
                                      (span == Span::FromThenOn ? " and on" : "");
            ++tried;
            calls.FailAt(call, n, fault, span);
            const RunResult r = RunRoad(road, save, calls, false);
            // An opening that cannot take the lock, with no journal there,
            // has nothing to undo and goes on; the change takes it anew.
            const bool opening_lock = call == Call::Lock && n == 1 && span == Span::Once &&
                                      road.name.starts_with("Restore");
            if (!IsFailure(fault) || opening_lock) {
              ASSERT_NO_FATAL_FAILURE(CheckRetriedRun(point, clean, r));
              continue;
            }
            ASSERT_NO_FATAL_FAILURE(CheckFailedRun(point, call, ReasonOf(fault), clean, r));
            if (r.questions == 0 || span != Span::Once) continue;
            ++tried;
            const RunResult yes = RunRoad(road, save, calls, true);
            ASSERT_NO_FATAL_FAILURE(
                CheckSavedWithoutBackup(point + ", saved without a backup", ReasonOf(fault), clean, yes));
          }
        }
      }
    }
  }
  std::cout << "fault sweep: " << tried << " fault points tried\n";
  RecordProperty("fault_points", tried);
}

}  // namespace
}  // namespace faithedit
