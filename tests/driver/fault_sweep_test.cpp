// Every writing road, run through the main menu while the file layer fails one
// of its system calls: each read, write and fsync the road makes is failed in
// turn. The save must never be changed outside the road's bytes, a failure
// must always reach the user with the system's reason, and an interrupted or
// partial call must leave the same file as a run without faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "support/roads.h"

namespace faithedit {
namespace {

using testing::ChangedOffsets;
using testing::PreparedSave;
using testing::RecordingTerminal;
using testing::Road;

enum class Call { Pread, Pwrite, Fsync };
constexpr std::array<Call, 3> kCalls = {Call::Pread, Call::Pwrite, Call::Fsync};

// Short: a read of half what was asked, a write of nothing (what a full disk
// or a signal can leave); both are to be retried.
enum class Fault { Eio, Enospc, Eintr, Short };

const char* CallName(Call c) { return c == Call::Pread ? "pread" : c == Call::Pwrite ? "pwrite" : "fsync"; }
const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Eio: return "EIO";
    case Fault::Enospc: return "ENOSPC";
    case Fault::Eintr: return "EINTR";
    case Fault::Short: return "short";
  }
  return "";
}

std::vector<Fault> FaultsOf(Call c) {
  if (c == Call::Fsync) return {Fault::Eio, Fault::Enospc, Fault::Eintr};
  return {Fault::Eio, Fault::Enospc, Fault::Eintr, Fault::Short};
}

bool IsFailure(Fault f) { return f == Fault::Eio || f == Fault::Enospc; }

// Counts the calls made since Reset and fails the one chosen, once.
class FaultyCalls : public FileCalls {
 public:
  void Reset() { made_ = {}; }
  void FailAt(Call call, int n, Fault fault) {
    call_ = call;
    at_ = n;
    fault_ = fault;
  }
  int Made(Call c) const { return made_[static_cast<std::size_t>(c)]; }

  ssize_t Pread(int fd, void* buf, std::size_t count, off_t offset) override {
    if (Hit(Call::Pread)) {
      if (fault_ != Fault::Short) return Fail();
      count = std::max<std::size_t>(1, count / 2);
    }
    return FileCalls::Pread(fd, buf, count, offset);
  }
  ssize_t Pwrite(int fd, const void* buf, std::size_t count, off_t offset) override {
    if (Hit(Call::Pwrite)) return fault_ == Fault::Short ? 0 : Fail();
    return FileCalls::Pwrite(fd, buf, count, offset);
  }
  int Fsync(int fd) override {
    if (Hit(Call::Fsync)) return static_cast<int>(Fail());
    return FileCalls::Fsync(fd);
  }

 private:
  bool Hit(Call c) { return ++made_[static_cast<std::size_t>(c)] == at_ && c == call_; }
  ssize_t Fail() const {
    errno = fault_ == Fault::Eio ? EIO : fault_ == Fault::Enospc ? ENOSPC : EINTR;
    return -1;
  }

  std::array<int, 3> made_{};
  Call call_ = Call::Pread;
  int at_ = 0;
  Fault fault_ = Fault::Eio;
};

// The character the name roads work on.
constexpr std::size_t kCharacter = 1;

struct RunResult {
  MenuExit exit = MenuExit::Exit;
  std::vector<std::string> screens;
  std::vector<std::uint8_t> file;
  std::array<int, 3> calls;
};

// One run of the road's change keys from a fresh copy of the save, every call
// counted (and one failed) from the menu on. The file is opened afresh, its
// index taken from the check of the same bytes, so that nothing the road reads
// is in the cache yet and each of its reads is a call of its own.
RunResult RunRoad(Road road, const PreparedSave& save, const RecordIndex& index, FaultyCalls& calls) {
  save.Restore();
  RecordingTerminal term;
  App app(term);
  app.file.SetCalls(calls);
  EXPECT_EQ(app.file.Open(save.path), "");
  app.index = index;
  app.save_path = save.path;
  for (Key k : testing::ChangeKeys(road, app.tables, save, kCharacter)) term.Push(k);
  // The roads without a closing message leave one key for the error report.
  term.Push(Key::Char(ch::Esc));
  calls.Reset();
  RunResult r;
  r.exit = MainMenu(app);
  r.calls = {calls.Made(Call::Pread), calls.Made(Call::Pwrite), calls.Made(Call::Fsync)};
  r.screens = std::move(term.screens);
  app.file.Close();
  r.file = testing::FileBytes(save.path);
  return r;
}

// Where two files differ, for a failure message (the bytes themselves are
// too many to print).
std::string Difference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& got) {
  if (expected.size() != got.size())
    return "length " + std::to_string(got.size()) + " instead of " + std::to_string(expected.size());
  const std::vector<std::int64_t> at = ChangedOffsets(expected, got);
  return std::to_string(at.size()) + " bytes differ, the first at " + std::to_string(at.front());
}

bool Shown(const std::vector<std::string>& screens, const std::string& text) {
  return std::any_of(screens.begin(), screens.end(),
                     [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

// The fault points of one kind of call: every one, except for Show Map's
// 16384 writes, of which the first three, every 4096th, the middle and the
// last three are failed.
std::vector<int> FaultPoints(Road road, Call call, int made) {
  std::vector<int> points;
  if (road == Road::ShowMap && call == Call::Pwrite) {
    for (int n : {1, 2, 3, made / 2, made / 2 + 1, made - 2, made - 1, made}) points.push_back(n);
    for (int n = 4096; n < made; n += 4096) points.push_back(n);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
  }
  for (int n = 1; n <= made; ++n) points.push_back(n);
  return points;
}

// A road's run without faults, and what it may write, which every faulty run
// is held to.
struct CleanRun {
  std::set<Offset> allowed;
  std::string success;
  RunResult result;
};

void CheckCleanRun(const PreparedSave& save, const CleanRun& clean) {
  const RunResult& r = clean.result;
  ASSERT_EQ(r.exit, MenuExit::Chooser);
  const std::vector<std::int64_t> changes = ChangedOffsets(save.bytes, r.file);
  ASSERT_FALSE(changes.empty()) << "the change keys changed nothing";
  for (std::int64_t at : changes) ASSERT_TRUE(clean.allowed.count(at)) << "a clean run wrote at " << at;
  ASSERT_FALSE(Shown(r.screens, "Cannot ")) << r.screens.back();
  ASSERT_TRUE(clean.success.empty() || Shown(r.screens, clean.success));
  ASSERT_EQ(r.calls[static_cast<std::size_t>(Call::Fsync)], 1);
}

// An interrupted or partial call, retried: the same file and messages as
// without it.
void CheckRetriedRun(const std::string& point, const CleanRun& clean, const RunResult& r) {
  ASSERT_TRUE(r.file == clean.result.file)
      << point << ": the retried call left another file, " << Difference(clean.result.file, r.file);
  ASSERT_FALSE(Shown(r.screens, "Cannot ")) << point;
  ASSERT_TRUE(clean.success.empty() || Shown(r.screens, clean.success)) << point;
}

// A failed call: reported with the system's reason, no success after it, and
// nothing written but what the clean run wrote.
void CheckFailedRun(const std::string& point, Call call, Fault fault, const PreparedSave& save, const CleanRun& clean,
                    const RunResult& r) {
  const std::string reason = fault == Fault::Eio ? "Input/output error" : "No space left on device";
  if (call == Call::Pread) {
    ASSERT_TRUE(Shown(r.screens, "Cannot read the save file: " + reason)) << point;
    ASSERT_TRUE(r.file == save.bytes) << point << ": a failed read led to writes, " << Difference(save.bytes, r.file);
  } else {
    const std::string report = "Cannot write the save file: " + reason +
                               "\nThe save file may be partly changed.\nPress any key to continue";
    ASSERT_TRUE(Shown(r.screens, report)) << point;
  }
  ASSERT_FALSE(!clean.success.empty() && Shown(r.screens, clean.success))
      << point << ": success shown after the failure";
  // Every byte is the original or what the clean run wrote there.
  for (std::int64_t at : ChangedOffsets(save.bytes, r.file)) {
    ASSERT_TRUE(clean.allowed.count(at)) << point << ": wrote outside the road at " << at;
    ASSERT_EQ(r.file[static_cast<std::size_t>(at)], clean.result.file[static_cast<std::size_t>(at)])
        << point << ": wrote another value at " << at;
  }
}

TEST(FaultSweep, EveryFailedCallOfEveryRoadIsReportedAndHarmsNothingElse) {
  int tried = 0;
  // The variant with a map base other than 0.
  const PreparedSave save(savegen::DefaultSpec(3));
  ScriptedTerminal no_keys;
  App checked(no_keys);
  testing::OpenForMenu(checked, save);
  for (Road road : testing::kRoads) {
    const std::string name = testing::RoadName(road);
    SCOPED_TRACE(name);
    FaultyCalls calls;
    const CleanRun clean{testing::RoadOffsets(road, checked.index, save, kCharacter), testing::SuccessMessage(road),
                         RunRoad(road, save, checked.index, calls)};
    ASSERT_NO_FATAL_FAILURE(CheckCleanRun(save, clean));
    const std::array<int, 3>& made = clean.result.calls;
    std::printf("fault sweep: %s makes %d preads, %d pwrites, %d fsyncs\n", name.c_str(), made[0], made[1], made[2]);

    for (Call call : kCalls) {
      for (int n : FaultPoints(road, call, made[static_cast<std::size_t>(call)])) {
        for (Fault fault : FaultsOf(call)) {
          const std::string point = name + ": " + FaultName(fault) + " at " + CallName(call) + " " + std::to_string(n);
          ++tried;
          calls.FailAt(call, n, fault);
          RunResult r;
          try {
            r = RunRoad(road, save, checked.index, calls);
          } catch (const std::exception& e) {
            ADD_FAILURE() << point << ": " << e.what() << " escaped the menu";
            continue;
          }
          ASSERT_EQ(r.exit, MenuExit::Chooser) << point;
          if (IsFailure(fault)) {
            ASSERT_NO_FATAL_FAILURE(CheckFailedRun(point, call, fault, save, clean, r));
          } else {
            ASSERT_NO_FATAL_FAILURE(CheckRetriedRun(point, clean, r));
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
