// Every writing road, the restore of a backup among them, run through the
// driver while another program writes the save, as a game saving its turn
// does: before each call the road makes, of every kind, in turn, it writes
// other valid save bytes over the save in place (of the same size, and of
// another size), or writes them beside it and renames them over it. The save
// must then hold the other program's bytes untouched, or those bytes with the
// change on top as a clean run writes it; no success may be shown once the
// other program wrote, since the file is then no longer the one faithedit
// changed; the next opening from the chooser must leave the file as it is,
// applying no journal to the other program's bytes; and once a change was
// told as failed, another in the same visit must not write. Every failing
// point is listed with the call it came before.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/swept_roads.h"

namespace faithedit {
namespace {

using testing::PreparedSave;
using testing::WritingRoad;

using Identity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

std::optional<Identity> IdentityOf(const std::optional<FileState>& state) {
  if (!state) return std::nullopt;
  return Identity{state->device, state->inode};
}

// A write of faithedit's to the save: bytes at an offset, or a new length.
struct SaveWrite {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> bytes;
  std::optional<std::int64_t> length;
};

// The bytes as the writes, made on them in order, leave them.
std::vector<std::uint8_t> WithWrites(std::vector<std::uint8_t> bytes, const std::vector<SaveWrite>& writes) {
  for (const SaveWrite& write : writes) {
    if (write.length) {
      bytes.resize(static_cast<std::size_t>(*write.length), 0);
      continue;
    }
    const auto at = static_cast<std::size_t>(write.offset);
    if (bytes.size() < at + write.bytes.size()) bytes.resize(at + write.bytes.size(), 0);
    std::copy(write.bytes.begin(), write.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return bytes;
}

// Counts every call, of every kind, and lets the other program write once,
// before the call numbered at (from 1) is made. Notes every write to the save
// file the road started with; with at 0 the other program never writes, and
// what each call was is noted too (a name per call costs seconds under wine).
class ForeignWriteCalls : public FileCalls {
 public:
  ForeignWriteCalls(const PreparedSave& save, int at, std::function<void()> other_write)
      : root_(save.dir.path().string()), at_(at), other_write_(std::move(other_write)) {
    save_ = IdentityOf(StateAt(save.path));
    if (at_ != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(save.dir.path()))
      if (const std::optional<Identity> identity = IdentityOf(StateAt(entry.path().string())))
        names_[*identity] = Shown(entry.path().string());
  }

  bool written() const { return written_; }
  // What each call did, as "pwrite of SAVEGAME/GAME1.SAV", with at 0.
  const std::vector<std::string>& log() const { return log_; }
  const std::vector<SaveWrite>& save_writes() const { return save_writes_; }

  FileHandle Open(const std::string& path, OpenMode mode) override {
    Count([&] {
      return std::string(mode == OpenMode::Read     ? "open to read"
                         : mode == OpenMode::Folder ? "open folder"
                                                    : "create") +
             " of " + Shown(path);
    });
    return Named(FileCalls::Open(path, mode), path);
  }
  std::int64_t Pread(FileHandle fd, void* buf, std::size_t count, std::int64_t offset) override {
    Count([&] { return "pread of " + NameOf(fd); });
    return FileCalls::Pread(fd, buf, count, offset);
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t count, std::int64_t offset) override {
    Count([&] { return "pwrite of " + NameOf(fd); });
    const std::int64_t n = FileCalls::Pwrite(fd, buf, count, offset);
    if (n > 0 && ToSave(fd)) {
      const auto* from = static_cast<const std::uint8_t*>(buf);
      save_writes_.push_back({offset, {from, from + n}, std::nullopt});
    }
    return n;
  }
  // No power is lost here: a sync need not wait for the disk.
  int Fsync(FileHandle fd) override {
    Count([&] { return "fsync of " + NameOf(fd); });
    return 0;
  }
  int Ftruncate(FileHandle fd, std::int64_t length) override {
    Count([&] { return "ftruncate of " + NameOf(fd) + " to " + std::to_string(length); });
    const int result = FileCalls::Ftruncate(fd, length);
    if (result == 0 && ToSave(fd)) save_writes_.push_back({0, {}, length});
    return result;
  }
  int Reserve(FileHandle fd, std::int64_t length) override {
    Count([&] { return "reserve of " + NameOf(fd) + " to " + std::to_string(length); });
    return FileCalls::Reserve(fd, length);
  }
  int Rename(const std::string& from, const std::string& to) override {
    Count([&] { return "rename of " + Shown(from) + " to " + Shown(to); });
    return FileCalls::Rename(from, to);
  }
  int Unlink(const std::string& path) override {
    Count([&] { return "unlink of " + Shown(path); });
    return FileCalls::Unlink(path);
  }
  int Mkdir(const std::string& path) override {
    Count([&] { return "mkdir of " + Shown(path); });
    return FileCalls::Mkdir(path);
  }
  FileHandle Lock(const std::string& path) override {
    Count([&] { return "lock of " + Shown(path); });
    const FileHandle fd = FileCalls::Lock(path);
    const int err = LastFileError();
    Named(fd, path);
    SetLastFileError(err);
    return fd;
  }

 private:
  void Count(const std::function<std::string()>& call) {
    if (at_ == 0) log_.push_back(call());
    if (++made_ != at_) return;
    other_write_();
    written_ = true;
  }
  std::string Shown(const std::string& path) const {
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (normal.size() > root_.size() && normal.starts_with(root_) && IsPathSeparator(normal[root_.size()]))
      return normal.substr(root_.size() + 1);
    return normal;
  }
  FileHandle Named(FileHandle fd, const std::string& path) {
    if (at_ != 0 || fd == kNoFile) return fd;
    if (const std::optional<Identity> identity = IdentityOf(StateOf(fd))) names_[*identity] = Shown(path);
    return fd;
  }
  std::string NameOf(FileHandle fd) const {
    const std::optional<Identity> identity = IdentityOf(StateOf(fd));
    const auto found = identity ? names_.find(*identity) : names_.end();
    return found == names_.end() ? "a file opened elsewhere" : found->second;
  }
  bool ToSave(FileHandle fd) const { return save_ && IdentityOf(StateOf(fd)) == save_; }

  std::string root_;
  int at_;
  int made_ = 0;
  std::function<void()> other_write_;
  bool written_ = false;
  std::optional<Identity> save_;
  std::map<Identity, std::string> names_;
  std::vector<std::string> log_;
  std::vector<SaveWrite> save_writes_;
};

// The other program's writes. No power is lost in this sweep, and a sync
// changes nothing faithedit can see of a file, so they need not wait for the
// disk.

// Opened by its path as it stands, written over from its start, and cut to
// the bytes' length when it was longer.
void WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const Expected<OpenedFile> opened = OpenOrdinaryFile(path, true);
  ASSERT_TRUE(opened) << path << ": " << opened.error();
  FileCalls& system = FileCalls::System();
  for (std::size_t at = 0; at < bytes.size();) {
    const std::int64_t n =
        system.Pwrite(opened->handle, bytes.data() + at, bytes.size() - at, static_cast<std::int64_t>(at));
    ASSERT_GT(n, 0) << path;
    at += static_cast<std::size_t>(n);
  }
  const auto length = static_cast<std::int64_t>(bytes.size());
  if (opened->state.size > length) {
    EXPECT_EQ(system.Ftruncate(opened->handle, length), 0) << path;
  }
  CloseFile(opened->handle);
}

// Written whole to a new file beside it, and renamed over it.
void WriteByRename(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string beside = path + ".new";
  testing::WriteAll(beside, bytes);
  EXPECT_EQ(FileCalls::System().Rename(beside, path), 0) << path;
}

// Whether a file can be renamed over one that a program holds open. Windows
// refuses it, so that there a game cannot save by a rename while faithedit
// has the save open.
bool OpenFilesCanBeReplaced() {
  const testing::TempDir dir;
  const std::string held = dir.File("held"), beside = dir.File("beside");
  testing::WriteAll(held, {1});
  testing::WriteAll(beside, {2});
  const Expected<OpenedFile> opened = OpenOrdinaryFile(held, false);
  const bool replaced = opened && FileCalls::System().Rename(beside, held) == 0;
  if (opened) CloseFile(opened->handle);
  return replaced;
}

// How the other program writes: in place or by a rename, and how much longer
// its save is than the one the road started from.
struct OtherWrite {
  const char* name;
  bool by_rename;
  std::int64_t longer;
};
constexpr OtherWrite kOtherWrites[] = {
    {"written over in place, the same size", false, 0},
    {"written over in place, longer", false, 4099},
    {"replaced by a rename", true, 0},
};

// Plays the road, noting for each screen whether the other program had
// written by then. A road that came back to the menu without its success
// makes the same change once more in that visit, and the save's writes
// before it are noted.
class ForeignTerminal : public testing::RoadTerminal {
 public:
  ForeignTerminal(const WritingRoad& road, const ForeignWriteCalls& calls)
      : RoadTerminal(road.keys, false), road_(road), calls_(calls) {}

  Key ReadKey(const Grid& grid) override {
    after_other_write_.push_back(calls_.written());
    return RoadTerminal::ReadKey(grid);
  }
  bool ShownAfterOtherWrite(const std::string& text) const {
    for (std::size_t i = 0; i < screens.size(); ++i)
      if (after_other_write_[i] && screens[i].find(text) != std::string::npos) return true;
    return false;
  }
  std::optional<std::size_t> writes_before_again;

 protected:
  std::vector<Key> NextRoad() override {
    if (writes_before_again || Shown(road_.success)) return {};
    writes_before_again = calls_.save_writes().size();
    return road_.again;
  }

 private:
  const WritingRoad& road_;
  const ForeignWriteCalls& calls_;
  std::vector<bool> after_other_write_;
};

struct ForeignRun {
  std::string astray;
  bool success_told = false;
  bool success_after_other_write = false;
  bool failure_told = false;
  std::optional<std::size_t> writes_again;  // of the change made once more, when it was
  std::vector<std::uint8_t> file;           // as the road left it
  testing::OpenedAgain next;
  std::vector<std::string> log;
  std::vector<SaveWrite> save_writes;
};

ForeignRun RunWithOtherWrite(const WritingRoad& road, const PreparedSave& save, int at,
                             const std::function<void()>& other_write) {
  road.prepare();
  ForeignWriteCalls calls(save, at, other_write);
  ForeignTerminal term(road, calls);
  ForeignRun r;
  r.astray = testing::RunOn(road, term, calls);
  r.success_told = term.Shown(road.success);
  r.success_after_other_write = term.ShownAfterOtherWrite(road.success);
  r.failure_told = term.Shown("changed by another program") || term.Shown("Cannot ");
  if (term.writes_before_again) r.writes_again = calls.save_writes().size() - *term.writes_before_again;
  r.file = testing::FileBytes(save.path);
  r.next = testing::OpenAgain(save);
  r.log = calls.log();
  r.save_writes = calls.save_writes();
  return r;
}

// What is wrong with a run in which the other program wrote theirs: changed
// is theirs with the change on top, after the save as the change leaves it
// when no other program writes.
std::vector<std::string> Faults(const WritingRoad& road, const ForeignRun& r, const std::vector<std::uint8_t>& theirs,
                                const std::vector<std::uint8_t>& changed, const std::vector<std::uint8_t>& after) {
  std::vector<std::string> faults;
  if (!r.astray.empty()) faults.push_back(r.astray);
  if (r.file != theirs && r.file != changed)
    faults.push_back("the save holds neither the other program's bytes (" + testing::HowDiffers(theirs, r.file) +
                     ") nor them with the change (" + testing::HowDiffers(changed, r.file) + ")");
  // Once the other program wrote, the file is no longer the one faithedit
  // changed.
  if (r.success_after_other_write && r.file != after)
    faults.push_back("\"" + road.success + "\" shown after the other program's write");
  for (std::string& fault : testing::OpeningFaults(r.next, r.file)) faults.push_back(std::move(fault));
  if (r.writes_again.value_or(0) > 0)
    faults.push_back("the same change made again in the visit wrote to the save " + std::to_string(*r.writes_again) +
                     " times");
  return faults;
}

TEST(ForeignWriteSweep, AnotherProgramsSaveIsNeverOverwrittenOrToldAsFaitheditsOwn) {
  // Larger than the read cache, so that the road's reads after the other
  // program's write meet its bytes.
  savegen::SaveSpec spec = savegen::DefaultSpec(3);
  spec.min_size = (SaveFile::kBlockCount + 1) * SaveFile::kBlockSize;
  const PreparedSave save(spec);
  const testing::RoadsOn on(save);

  // The other program's save: the same game, its filler drawn anew, so that
  // it differs from faithedit's nearly everywhere.
  const auto theirs_of = [&spec](std::size_t size) {
    savegen::SaveSpec other = spec;
    other.seed = spec.seed + 1;
    other.min_size = static_cast<savegen::Offset>(size);
    return savegen::Build(other);
  };

  const bool by_rename_too = OpenFilesCanBeReplaced();
  if (!by_rename_too) std::cout << "foreign-write sweep: no file can be renamed over one held open here\n";

  int tried = 0;
  std::vector<std::string> failing;
  for (const WritingRoad& road : on.roads) {
    SCOPED_TRACE(road.name);
    const ForeignRun clean = RunWithOtherWrite(road, save, 0, [] {});
    ASSERT_EQ(clean.astray, "");
    ASSERT_TRUE(clean.success_told) << "no " << road.success;
    ASSERT_NE(clean.file, road.before) << "the road changed nothing";
    ASSERT_FALSE(clean.failure_told) << "the road failed without another program";
    ASSERT_EQ(WithWrites(road.before, clean.save_writes), clean.file) << "the model lost sight of a write";
    const int calls = static_cast<int>(clean.log.size());

    int untouched = 0, with_change = 0, neither = 0, again = 0;
    for (const OtherWrite& how : kOtherWrites) {
      if (how.by_rename && !by_rename_too) continue;
      const std::vector<std::uint8_t> theirs = theirs_of(road.before.size() + static_cast<std::size_t>(how.longer));
      ASSERT_EQ(theirs.size(), road.before.size() + static_cast<std::size_t>(how.longer));
      const std::vector<std::uint8_t> changed = WithWrites(theirs, clean.save_writes);
      const auto other_write = [&] {
        if (how.by_rename)
          WriteByRename(save.path, theirs);
        else
          WriteInPlace(save.path, theirs);
      };
      for (int at = 1; at <= calls; ++at) {
        ++tried;
        const ForeignRun r = RunWithOtherWrite(road, save, at, other_write);
        ++(r.file == theirs ? untouched : r.file == changed ? with_change : neither);
        if (r.writes_again) ++again;
        const std::string point = road.name + ", " + how.name + " before call " + std::to_string(at) + " of " +
                                  std::to_string(calls) + " (" + clean.log[static_cast<std::size_t>(at - 1)] + ")";
        for (const std::string& fault : Faults(road, r, theirs, changed, clean.file))
          failing.push_back(point + ": " + fault);
      }
    }
    std::printf(
        "foreign-write sweep: %s: %d calls, %d points: %d left the other program's bytes untouched, %d with the "
        "change, %d neither; the change made again in the visit in %d\n",
        road.name.c_str(), calls, untouched + with_change + neither, untouched, with_change, neither, again);
  }
  std::cout << "foreign-write sweep: " << tried << " points tried, " << failing.size() << " faults\n";
  for (const std::string& fault : failing) std::cout << "  " << fault << "\n";
  EXPECT_TRUE(failing.empty()) << failing.size() << " faults, listed above";
  RecordProperty("foreign_write_points", tried);
}

}  // namespace
}  // namespace faithedit
