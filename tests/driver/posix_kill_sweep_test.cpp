// Every writing road, the restore of a backup among them, run in a child
// process that is killed with SIGKILL at one of the calls that change a file,
// each such call in turn; a long write is also cut short at a spread of its
// bytes, as a kill between its pages or a power cut within it leaves it. The
// save is then opened again as the chooser opens it, and must be byte for byte
// as it was before the change or as the change leaves it, never anything in
// between.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "driver/open_save.h"
#include "support/roads.h"

namespace faithedit {
namespace {

using testing::PreparedSave;
using testing::RecordingTerminal;
using testing::RoadCase;

enum class Call { Pwrite, Fsync, Ftruncate, Rename, Unlink, Mkdir, Lock, Reserve };
// What a call changes.
enum class Target { Save, Journal, Copy, Folder, Lock };
constexpr std::array<const char*, 5> kTargetNames = {"save", "journal", "backup copy", "folder", "lock"};

struct Made {
  Call call;
  Target target;
  std::size_t bytes = 0;  // of a pwrite
};

// Where a child is killed: before the call numbered at (from 1) of those that
// change a file, or, for a write, once its first bytes_written bytes are
// written.
struct KillPoint {
  std::size_t at = 0;
  std::size_t bytes_written = 0;
};

// Notes every call that changes a file or a folder, and kills the process at
// the chosen one.
class KillingCalls : public FileCalls {
 public:
  KillingCalls(const std::string& save_path, KillPoint point) : save_path_(save_path), point_(point) {}
  const std::vector<Made>& made() const { return made_; }

  FileHandle Open(const std::string& path, OpenMode mode) override {
    const FileHandle fd = FileCalls::Open(path, mode);
    if (fd != kNoFile) opened_[fd] = mode == OpenMode::Folder ? Target::Folder : TargetOf(path);
    return fd;
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t count, std::int64_t offset) override {
    if (Reached({Call::Pwrite, TargetOf(fd), count})) {
      if (point_.bytes_written > 0) FileCalls::Pwrite(fd, buf, point_.bytes_written, offset);
      Die();
    }
    return FileCalls::Pwrite(fd, buf, count, offset);
  }
  // A killed process loses nothing the kernel holds, so the sweep need not
  // wait for the disk.
  int Fsync(FileHandle fd) override {
    if (Reached({Call::Fsync, TargetOf(fd)})) Die();
    return 0;
  }
  int Ftruncate(FileHandle fd, std::int64_t length) override {
    if (Reached({Call::Ftruncate, TargetOf(fd)})) Die();
    return FileCalls::Ftruncate(fd, length);
  }
  int Reserve(FileHandle fd, std::int64_t length) override {
    if (Reached({Call::Reserve, TargetOf(fd)})) Die();
    return FileCalls::Reserve(fd, length);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Reached({Call::Rename, TargetOf(to)})) Die();
    return FileCalls::Rename(from, to);
  }
  int Unlink(const std::string& path) override {
    if (Reached({Call::Unlink, TargetOf(path)})) Die();
    return FileCalls::Unlink(path);
  }
  int Mkdir(const std::string& path) override {
    if (Reached({Call::Mkdir, Target::Folder})) Die();
    return FileCalls::Mkdir(path);
  }
  // Taking the lock makes its file.
  FileHandle Lock(const std::string& path) override {
    if (Reached({Call::Lock, Target::Lock})) Die();
    return FileCalls::Lock(path);
  }

 private:
  static Target TargetOf(const std::string& path) {
    return path.ends_with(".journal") ? Target::Journal : Target::Copy;
  }
  // The save is opened by the file itself, not through these calls.
  Target TargetOf(FileHandle fd) const {
    struct stat at_fd {};
    struct stat save {};
    if (::fstat(fd, &at_fd) == 0 && ::stat(save_path_.c_str(), &save) == 0 && at_fd.st_dev == save.st_dev &&
        at_fd.st_ino == save.st_ino)
      return Target::Save;
    const auto found = opened_.find(fd);
    return found == opened_.end() ? Target::Copy : found->second;
  }
  bool Reached(Made call) {
    made_.push_back(call);
    return made_.size() == point_.at;
  }
  [[noreturn]] static void Die() {
    ::kill(::getpid(), SIGKILL);
    for (;;) ::pause();
  }

  std::string save_path_;
  KillPoint point_;
  std::vector<Made> made_;
  std::map<FileHandle, Target> opened_;
};

// The character the name roads work on.
constexpr std::size_t kCharacter = 1;

bool Shown(const std::vector<std::string>& screens, const std::string& text) {
  return std::any_of(screens.begin(), screens.end(),
                     [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

// One writing road as the sweep runs it: from the files it starts from, one
// confirmed change, true when it ended as it should.
struct KillRoad {
  std::string name;
  std::function<void()> prepare;
  std::function<bool(FileCalls&)> run;
  std::vector<std::uint8_t> before;
  std::optional<std::vector<std::uint8_t>> after;  // when known beforehand
};

KillRoad MenuRoad(const RoadCase& road, const PreparedSave& save, const RecordIndex& index, const Tables& tables) {
  const auto run = [&road, &save, &index, &tables](FileCalls& calls) {
    RecordingTerminal term;
    App app(term);
    if (!testing::OpenForRoad(app, save, index, calls)) return false;
    for (Key k : testing::ChangeKeys(road, tables, save, kCharacter)) term.Push(k);
    return MainMenu(app) == MenuExit::Chooser && (road.success.empty() || Shown(term.screens, road.success)) &&
           !Shown(term.screens, "Cannot ");
  };
  return {testing::RoadName(road.road), [&save] { save.Restore(); }, run, save.bytes, std::nullopt};
}

KillRoad RestoreOf(const PreparedSave& save, const testing::RestoreStart& start) {
  const auto run = [&save](FileCalls& calls) {
    RecordingTerminal term;
    App app(term);
    for (Key k : testing::RestoreKeys()) term.Push(k);
    testing::RunRestoreRoad(app, save, calls);
    return Shown(term.screens, testing::kRestoredMessage) && term.KeysLeft() == 0;
  };
  return {std::string("Restore (") + start.name + ")", [&save, &start] { testing::PrepareRestore(save, start); }, run,
          start.now, save.bytes};
}

// How a child that ran the road ended: killed, or exited with 0 when the
// road ended as it should.
int RunInChild(const KillRoad& road, const std::string& save_path, KillPoint point) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    KillingCalls calls(save_path, point);
    bool ended_well = false;
    try {
      ended_well = road.run(calls);
    } catch (...) {
    }
    ::_exit(ended_well ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The save as the next start of the program finds it: opened from the chooser,
// an interrupted change put back first.
struct Reopened {
  std::vector<std::uint8_t> bytes;
  bool undone_shown = false;
  bool journal_left = false;
};

Reopened Reopen(const PreparedSave& save) {
  RecordingTerminal term;
  term.Push(Key::Char(' '));
  App app(term);
  app.save_folder = save.save_folder;
  Reopened r;
  EXPECT_TRUE(OpenUnderNet(app, testing::kSaveName));
  r.journal_left = app.net && std::filesystem::exists(app.net->JournalPath());
  app.file.Close();
  r.undone_shown = Shown(term.screens, "An interrupted change to " + testing::kSaveName + " was undone.");
  r.bytes = testing::FileBytes(save.path);
  return r;
}

// Every call; and each write of more than one byte cut after its first byte,
// its middle and all but its last byte, and a write to the save also after
// a spread of up to 256 of its bytes: Show Map writes all its cells at once.
std::vector<KillPoint> KillPoints(const std::vector<Made>& made) {
  std::vector<KillPoint> points;
  for (std::size_t n = 1; n <= made.size(); ++n) {
    const Made& m = made[n - 1];
    points.push_back({n, 0});
    if (m.call != Call::Pwrite || m.bytes < 2) continue;
    std::set<std::size_t> cuts = {1, m.bytes / 2, m.bytes - 1};
    if (m.target == Target::Save) {
      const std::size_t step = std::max<std::size_t>(1, m.bytes / 256);
      for (std::size_t cut = step; cut < m.bytes; cut += step) cuts.insert(cut);
    }
    for (std::size_t cut : cuts) points.push_back({n, cut});
  }
  return points;
}

TEST(KillSweep, AChangeKilledAtAnyWriteIsFoundWholeOrNotAtAll) {
  const PreparedSave save(savegen::DefaultSpec(3));
  ScriptedTerminal no_keys;
  App checked(no_keys);
  testing::OpenForMenu(checked, save);
  checked.file.Close();

  std::vector<KillRoad> roads;
  for (const RoadCase& road : testing::RoadCases())
    roads.push_back(MenuRoad(road, save, checked.index, checked.tables));
  const std::vector<testing::RestoreStart> starts = testing::RestoreStarts(save);
  for (const testing::RestoreStart& start : starts) roads.push_back(RestoreOf(save, start));

  std::size_t tried = 0;
  for (const KillRoad& road : roads) {
    SCOPED_TRACE(road.name);
    road.prepare();
    KillingCalls counting(save.path, {});
    ASSERT_TRUE(road.run(counting)) << "the road failed without a kill";
    const std::vector<std::uint8_t> after = testing::FileBytes(save.path);
    ASSERT_NE(after, road.before) << "the road changed nothing";
    ASSERT_TRUE(!road.after || after == *road.after) << "the restore did not leave the copy's bytes";
    const std::vector<Made>& made = counting.made();

    std::array<std::size_t, kTargetNames.size()> on{};
    std::size_t as_before = 0, as_after = 0;
    const std::vector<KillPoint> points = KillPoints(made);
    for (const KillPoint& point : points) {
      const Made& killed = made[point.at - 1];
      const std::string where = "killed at call " + std::to_string(point.at) + " of " + std::to_string(made.size()) +
                                " (" + kTargetNames[static_cast<std::size_t>(killed.target)] + ")" +
                                (point.bytes_written > 0 ? ", " + std::to_string(point.bytes_written) + " of its " +
                                                               std::to_string(killed.bytes) + " bytes written"
                                                         : "");
      road.prepare();
      // The copies the road starts from: the one a restore restores.
      const std::vector<BackupCopy> copies = ListBackups(save.backups, testing::kSaveName);
      std::vector<std::vector<std::uint8_t>> copy_bytes;
      for (const BackupCopy& c : copies) copy_bytes.push_back(testing::FileBytes(c.path));
      const int status = RunInChild(road, save.path, point);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where << ": the child was not killed";
      ++tried;
      ++on[static_cast<std::size_t>(killed.target)];
      const Reopened r = Reopen(save);
      ASSERT_FALSE(r.journal_left) << where;
      if (r.bytes == road.before) {
        ++as_before;
      } else if (r.bytes == after) {
        ASSERT_FALSE(r.undone_shown) << where << ": undone, yet the file is as after the change";
        ++as_after;
      } else {
        FAIL() << where << ": the file is neither as before nor as after the change (" << r.bytes.size()
               << " bytes; before " << road.before.size() << ", after " << after.size() << ")";
      }
      for (std::size_t c = 0; c < copies.size(); ++c)
        ASSERT_EQ(testing::FileBytes(copies[c].path), copy_bytes[c]) << where << ": " << copies[c].path << " changed";
    }
    // One call more than the road makes: it runs to its end.
    road.prepare();
    const int status = RunInChild(road, save.path, {made.size() + 1, 0});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the road did not end well past its last call";
    ASSERT_EQ(Reopen(save).bytes, after);

    std::printf(
        "kill sweep: %s: %zu calls change files, %zu kill points (%zu on the save, %zu on the journal, %zu on "
        "the backup copy, %zu on the folder, %zu on the lock): %zu found as before, %zu as after\n",
        road.name.c_str(), made.size(), points.size(), on[0], on[1], on[2], on[3], on[4], as_before, as_after);
  }
  std::cout << "kill sweep: " << tried << " kill points tried\n";
  RecordProperty("kill_points", static_cast<int>(tried));
}

}  // namespace
}  // namespace faithedit
