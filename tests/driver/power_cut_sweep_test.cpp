// Every writing road, the restore of a backup among them, run on a disk that
// loses at a power cut whatever was not made durable: the power goes at each
// call the road makes, of every kind, in turn, and once more after its last.
// The files are then left as the disk durably held them, and the save, opened
// again as the chooser opens it, must be byte for byte as before the change
// or as after it, and as after it once the road said so. A copy in the backups
// folder must be whole, and once the change was said to be saved the copy of
// the save as it was must be there. Where the opening finds a journal to put
// back, the power goes at each of that opening's calls too. The model of the
// disk is what tells a missing sync, so it is tried on its own first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "driver/open_save.h"
#include "savefile/backups.h"
#include "support/power_cut_calls.h"
#include "support/roads.h"

namespace faithedit {
namespace {

using testing::Copies;
using testing::CopiesNow;
using testing::PowerCut;
using testing::PowerCutCalls;
using testing::PreparedSave;
using testing::ReadAll;
using testing::RoadCase;
using testing::TempDir;
using testing::Unsynced;

// Made, written from its start in writes of piece bytes, and synced when
// told.
void Create(FileCalls& calls, const std::string& path, std::string_view text, bool synced,
            std::size_t piece = std::string_view::npos) {
  const FileHandle fd = calls.Open(path, OpenMode::CreateNew);
  ASSERT_NE(fd, kNoFile) << path;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const std::string_view part = text.substr(at, piece);
    EXPECT_EQ(calls.Pwrite(fd, part.data(), part.size(), static_cast<std::int64_t>(at)),
              static_cast<std::int64_t>(part.size()));
  }
  if (synced) {
    EXPECT_EQ(calls.Fsync(fd), 0);
  }
  CloseFile(fd);
}

// Written at its start or cut to a length, through a handle the calls did not
// open, as the save is.
void InPlace(FileCalls& calls, const std::string& path, std::optional<std::string_view> text,
             std::optional<std::int64_t> length, bool synced) {
  const Expected<OpenedFile> opened = OpenOrdinaryFile(path, true);
  ASSERT_TRUE(opened) << path << ": " << opened.error();
  const FileHandle fd = opened->handle;
  if (text) {
    EXPECT_EQ(calls.Pwrite(fd, text->data(), text->size(), 0), static_cast<std::int64_t>(text->size()));
  }
  if (length) {
    EXPECT_EQ(calls.Ftruncate(fd, *length), 0);
  }
  if (synced) {
    EXPECT_EQ(calls.Fsync(fd), 0);
  }
  CloseFile(fd);
}

// Every file under folder with its bytes, and every folder as its name and a
// separator, by paths from folder with '/' between their parts.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else {
      const std::vector<std::uint8_t> bytes = testing::WholeFile(entry.path().string());
      tree[name] = std::string(bytes.begin(), bytes.end());
    }
  }
  return tree;
}

// Makes folder hold what Tree read of it, and nothing else.
void PutTree(const std::filesystem::path& folder, const std::map<std::string, std::string>& tree) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  // A folder's name sorts before the names in it.
  for (const auto& [name, bytes] : tree) {
    const std::filesystem::path path = folder / std::filesystem::path(name).make_preferred();
    if (name.ends_with('/'))
      std::filesystem::create_directory(path);
    else
      testing::PutFile(path.string(), {bytes.begin(), bytes.end()});
  }
}

// A folder d holding kept and old, as they stood on the disk before the calls.
struct ModelDisk {
  ModelDisk() {
    std::filesystem::create_directory(folder);
    testing::WriteAll(kept, {'k', 'e', 'p', 't'});
    testing::WriteAll(old, {'o', 'l', 'd'});
  }
  std::string In(const std::string& name) const { return folder + kPathSeparator + name; }

  TempDir dir;
  std::string folder = dir.File("d");
  std::string kept = In("kept");
  std::string old = In("old");
  PowerCutCalls calls{dir.path().string(), {old, kept, In("new")}};
};

// The file old replaced as the net replaces a file: deleted, and made again
// under its name with "changed" in it.
void Remake(ModelDisk& d, bool file_synced, bool folder_synced) {
  d.calls.Unlink(d.old);
  Create(d.calls, d.old, "changed", file_synced);
  if (folder_synced) SyncFolder(d.calls, d.folder);
}

struct ModelCase {
  const char* name;
  std::function<void(ModelDisk&)> calls;
  std::map<std::string, std::string> left;  // what the folder holds after the power cut
  Unsynced unsynced = Unsynced::kLost;
};

const std::map<std::string, std::string> kUntouched = {{"kept", "kept"}, {"old", "old"}};

std::map<std::string, std::string> With(std::map<std::string, std::string> tree,
                                        const std::map<std::string, std::string>& changed,
                                        const std::vector<std::string>& gone = {}) {
  for (const auto& [name, bytes] : changed) tree[name] = bytes;
  for (const std::string& name : gone) tree.erase(name);
  return tree;
}

const ModelCase kModelCases[] = {
    {"a new file synced, its folder not", [](ModelDisk& d) { Create(d.calls, d.In("new"), "new", true); },
     kUntouched},
    {"a new file not synced, its folder synced",
     [](ModelDisk& d) {
       Create(d.calls, d.In("new"), "new", false);
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {{"new", ""}})},
    {"a new file and its folder synced",
     [](ModelDisk& d) {
       Create(d.calls, d.In("new"), "new", true);
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {{"new", "new"}})},
    {"a write after the last sync",
     [](ModelDisk& d) {
       Create(d.calls, d.In("new"), "one", true);
       SyncFolder(d.calls, d.folder);
       InPlace(d.calls, d.In("new"), "two!", std::nullopt, false);
     },
     With(kUntouched, {{"new", "one"}})},
    {"a file made again, synced, its folder not", [](ModelDisk& d) { Remake(d, true, false); }, kUntouched},
    {"a file made again, synced, and its folder", [](ModelDisk& d) { Remake(d, true, true); },
     With(kUntouched, {{"old", "changed"}})},
    {"a file made again, not synced, its folder synced", [](ModelDisk& d) { Remake(d, false, true); },
     With(kUntouched, {{"old", ""}})},
    {"a file written in place, not synced", [](ModelDisk& d) { InPlace(d.calls, d.old, "OL", std::nullopt, false); },
     kUntouched},
    {"a file written in place and synced", [](ModelDisk& d) { InPlace(d.calls, d.old, "OL", std::nullopt, true); },
     With(kUntouched, {{"old", "OLd"}})},
    {"a file grown in place, not synced", [](ModelDisk& d) { InPlace(d.calls, d.old, std::nullopt, 5, false); },
     kUntouched},
    {"a file cut short in place and synced", [](ModelDisk& d) { InPlace(d.calls, d.old, std::nullopt, 1, true); },
     With(kUntouched, {{"old", "o"}})},
    {"a rename over a file, its folder not synced", [](ModelDisk& d) { d.calls.Rename(d.kept, d.old); }, kUntouched},
    {"a rename over a file, its folder synced",
     [](ModelDisk& d) {
       d.calls.Rename(d.kept, d.old);
       SyncFolder(d.calls, d.folder);
     },
     {{"old", "kept"}}},
    {"a new file synced and renamed, its folder not",
     [](ModelDisk& d) {
       Create(d.calls, d.In(".new"), "new", true);
       d.calls.Rename(d.In(".new"), d.In("copy"));
     },
     kUntouched},
    {"a new file renamed before its sync, its folder synced",
     [](ModelDisk& d) {
       Create(d.calls, d.In(".new"), "new", false);
       d.calls.Rename(d.In(".new"), d.In("copy"));
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {{"copy", ""}})},
    {"a new file synced, renamed and its folder synced",
     [](ModelDisk& d) {
       Create(d.calls, d.In(".new"), "new", true);
       d.calls.Rename(d.In(".new"), d.In("copy"));
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {{"copy", "new"}})},
    {"an unlink, its folder not synced", [](ModelDisk& d) { d.calls.Unlink(d.old); }, kUntouched},
    {"an unlink, its folder synced",
     [](ModelDisk& d) {
       d.calls.Unlink(d.old);
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {}, {"old"})},
    {"an unlink of a file written and not synced, its folder not synced",
     [](ModelDisk& d) {
       InPlace(d.calls, d.old, "OL", std::nullopt, false);
       d.calls.Unlink(d.old);
     },
     kUntouched},
    {"an unlink of a new file synced in a synced folder, the unlink not synced",
     [](ModelDisk& d) {
       Create(d.calls, d.In("journal"), "undo", true);
       SyncFolder(d.calls, d.folder);
       d.calls.Unlink(d.In("journal"));
     },
     With(kUntouched, {{"journal", "undo"}})},
    {"a folder made, its parent not synced",
     [](ModelDisk& d) {
       d.calls.Mkdir(d.In("sub"));
       Create(d.calls, d.In("sub/f"), "f", true);
       SyncFolder(d.calls, d.In("sub"));
     },
     kUntouched},
    {"a folder made and its parent synced, not the folder",
     [](ModelDisk& d) {
       d.calls.Mkdir(d.In("sub"));
       SyncFolder(d.calls, d.folder);
       Create(d.calls, d.In("sub/f"), "f", true);
     },
     With(kUntouched, {{"sub/", ""}})},
    {"a folder made, its parent and itself synced",
     [](ModelDisk& d) {
       d.calls.Mkdir(d.In("sub"));
       SyncFolder(d.calls, d.folder);
       Create(d.calls, d.In("sub/f"), "f", true);
       SyncFolder(d.calls, d.In("sub"));
     },
     With(kUntouched, {{"sub/", ""}, {"sub/f", "f"}})},
    {"a lock file, its folder not synced", [](ModelDisk& d) { CloseFile(d.calls.Lock(d.In("lock"))); }, kUntouched},
    {"a lock file, its folder synced",
     [](ModelDisk& d) {
       CloseFile(d.calls.Lock(d.In("lock")));
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {{"lock", ""}})},
    {"a write not synced, half on the disk", [](ModelDisk& d) { InPlace(d.calls, d.old, "OL", std::nullopt, false); },
     With(kUntouched, {{"old", "Old"}}), Unsynced::kHalfWritten},
    {"two writes not synced, half on the disk",
     [](ModelDisk& d) {
       Create(d.calls, d.In("new"), "abcd", false, 2);
       SyncFolder(d.calls, d.folder);
     },
     With(kUntouched, {{"new", "abc"}}), Unsynced::kHalfWritten},
    {"a file made again, not synced, its folder synced, half on the disk",
     [](ModelDisk& d) { Remake(d, false, true); }, With(kUntouched, {{"old", "cha"}}), Unsynced::kHalfWritten},
    {"room set aside in a file, nothing synced",
     [](ModelDisk& d) {
       const Expected<OpenedFile> opened = OpenOrdinaryFile(d.old, true);
       ASSERT_TRUE(opened) << opened.error();
       EXPECT_EQ(d.calls.Reserve(opened->handle, 1 << 20), 0);
       CloseFile(opened->handle);
     },
     kUntouched},
    {"a write after the last sync, half on the disk",
     [](ModelDisk& d) {
       Create(d.calls, d.In("new"), "one", true);
       SyncFolder(d.calls, d.folder);
       InPlace(d.calls, d.In("new"), "two!", std::nullopt, false);
     },
     With(kUntouched, {{"new", "twe"}}), Unsynced::kHalfWritten},
    {"a file synced is whole whatever the writes not synced",
     [](ModelDisk& d) {
       InPlace(d.calls, d.old, "OL", std::nullopt, true);
       InPlace(d.calls, d.kept, "KE", std::nullopt, false);
     },
     {{"kept", "Kept"}, {"old", "OLd"}}, Unsynced::kHalfWritten},
    {"a new file half written, its folder not synced",
     [](ModelDisk& d) { Create(d.calls, d.In("new"), "abcd", false, 2); }, kUntouched, Unsynced::kHalfWritten},
};

TEST(PowerCutModel, ADiskKeepsOnlyWhatWasSyncedAndTheNamesOfSyncedFolders) {
  for (const ModelCase& c : kModelCases) {
    SCOPED_TRACE(c.name);
    ModelDisk disk;
    c.calls(disk);
    EXPECT_EQ(disk.calls.Mismatch(), "") << "the model lost sight of a change";
    disk.calls.Reconstruct(c.unsynced);
    EXPECT_EQ(Tree(disk.folder), c.left);
  }
}

TEST(PowerCutModel, ThePowerGoesBeforeTheCallAtTheCut) {
  ModelDisk disk;
  const std::string made = disk.In("new");
  disk.calls.CutAt(2);
  const FileHandle fd = disk.calls.Open(made, OpenMode::CreateNew);
  ASSERT_NE(fd, kNoFile);
  EXPECT_THROW(disk.calls.Pwrite(fd, "new", 3, 0), PowerCut);
  CloseFile(fd);
  EXPECT_TRUE(disk.calls.cut());
  EXPECT_EQ(disk.calls.Described(2), "pwrite of " + testing::SystemPath("d/new"));
  EXPECT_TRUE(ReadAll(made).empty()) << "the write at the cut was made";
  disk.calls.Reconstruct();
  EXPECT_EQ(Tree(disk.folder), kUntouched);
}

// Gives the road's keys and notes whether text was on the screen before the
// power went.
class CutTerminal : public ScriptedTerminal {
 public:
  CutTerminal(const std::vector<Key>& keys, std::string text) : text_(std::move(text)) {
    for (Key k : keys) Push(k);
  }
  void Show(const Grid& grid) override {
    Note(grid);
    ScriptedTerminal::Show(grid);
  }
  Key ReadKey(const Grid& grid) override {
    Note(grid);
    return ScriptedTerminal::ReadKey(grid);
  }
  bool shown = false;

 private:
  void Note(const Grid& grid) {
    if (!shown && grid.Text().find(text_) != std::string::npos) shown = true;
  }
  std::string text_;
};

// The character the name roads work on.
constexpr std::size_t kCharacter = 1;

// One writing road as the sweep runs it: from the files it starts from, one
// confirmed change, true when it ended as it should.
struct CutRoad {
  std::string name;
  std::string success;  // shown only once the change is durable
  std::function<void()> prepare;
  std::vector<Key> keys;
  std::function<bool(App&, FileCalls&)> run;
  std::vector<std::uint8_t> before;
};

CutRoad MenuRoad(const RoadCase& road, const PreparedSave& save, const RecordIndex& index, const Tables& tables) {
  const auto run = [&save, &index](App& app, FileCalls& calls) {
    return testing::OpenForRoad(app, save, index, calls) && MainMenu(app) == MenuExit::Chooser;
  };
  return {testing::RoadName(road.road), road.success, [&save] { save.Restore(); },
          testing::ChangeKeys(road, tables, save, kCharacter), run, save.bytes};
}

CutRoad RestoreOf(const PreparedSave& save, const testing::RestoreStart& start) {
  const auto run = [&save](App& app, FileCalls& calls) {
    testing::RunRestoreRoad(app, save, calls);
    return true;
  };
  return {std::string("Restore (") + start.name + ")", testing::kRestoredMessage,
          [&save, &start] { testing::PrepareRestore(save, start); }, testing::RestoreKeys(), run, start.now};
}

constexpr std::array<Unsynced, 2> kOutcomes = {Unsynced::kLost, Unsynced::kHalfWritten};

const char* OutcomeName(Unsynced unsynced) {
  return unsynced == Unsynced::kLost ? "the writes not synced lost" : "half the writes not synced on the disk";
}

// What a run left, the power cut or not, once the disk was put back as it
// durably stood.
struct CutRun {
  bool cut = false;
  bool ended_well = false;  // when not cut
  bool told = false;        // its success was on the screen before the power went
  bool half_written_differs = false;
  int calls = 0;
  std::string where;               // the call at the cut
  std::string mismatch;            // of the model's bytes and the disk's, when not cut
  std::string astray;              // what escaped the road
  std::vector<std::uint8_t> left;  // the save as the run left it on the real disk, when not cut
};

CutRun RunCut(const PreparedSave& save, int cut_at, Unsynced unsynced, const std::vector<Key>& keys,
              const std::string& success, const std::function<bool(App&, FileCalls&)>& run) {
  PowerCutCalls calls(save.dir.path().string(), {save.path});
  calls.CutAt(cut_at);
  CutTerminal term(keys, success);
  CutRun r;
  {
    App app(term);
    try {
      r.ended_well = run(app, calls);
    } catch (const PowerCut&) {
      r.cut = true;
    } catch (const std::exception& e) {
      r.astray = e.what();
    }
  }
  r.told = term.shown;
  r.calls = calls.made();
  r.half_written_differs = calls.HalfWrittenDiffers();
  r.where = (r.cut ? "call " + std::to_string(cut_at) + ", " + calls.Described(cut_at)
                   : "the end, after call " + std::to_string(r.calls)) +
            ", " + OutcomeName(unsynced);
  if (!r.cut) {
    r.mismatch = calls.Mismatch();
    r.left = testing::FileBytes(save.path);
  }
  calls.Reconstruct(unsynced);
  return r;
}

// The road from the files it starts from.
CutRun RunRoad(const CutRoad& road, const PreparedSave& save, int cut_at, Unsynced unsynced) {
  road.prepare();
  return RunCut(save, cut_at, unsynced, road.keys, road.success, road.run);
}

const std::string kUndoneMessage = "An interrupted change to " + testing::kSaveName + " was undone.";

// The opening from the chooser, which puts back a change cut short and says
// so.
CutRun RunOpening(const PreparedSave& save, int cut_at, Unsynced unsynced) {
  const auto open = [&save](App& app, FileCalls& calls) {
    app.file.SetCalls(calls);
    app.save_folder = save.save_folder;
    const bool opened = OpenUnderNet(app, testing::kSaveName);
    app.file.Close();
    return opened;
  };
  return RunCut(save, cut_at, unsynced, std::vector<Key>(4, Key::Char(' ')), kUndoneMessage, open);
}

std::string JournalPath(const PreparedSave& save) {
  return save.backups + kPathSeparator + testing::kSaveName + ".journal";
}

bool JournalThere(const PreparedSave& save) { return std::filesystem::exists(JournalPath(save)); }

// The save as the next start of the program finds it, on a sound disk.
struct Reopened {
  bool opened = false;
  std::vector<std::uint8_t> bytes;
  bool undone_told = false;
  bool journal_left = false;
};

Reopened Reopen(const PreparedSave& save) {
  testing::RecordingTerminal term;
  for (int i = 0; i < 4; ++i) term.Push(Key::Char(' '));
  App app(term);
  app.save_folder = save.save_folder;
  Reopened r;
  r.opened = OpenUnderNet(app, testing::kSaveName);
  app.file.Close();
  r.journal_left = JournalThere(save);
  r.undone_told = std::any_of(term.screens.begin(), term.screens.end(), [](const std::string& screen) {
    return screen.find(kUndoneMessage) != std::string::npos;
  });
  r.bytes = testing::FileBytes(save.path);
  return r;
}

// Where a file differs from what it should be, for a failure message.
std::string Difference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& got) {
  if (expected.size() != got.size())
    return std::to_string(got.size()) + " bytes instead of " + std::to_string(expected.size());
  const auto at = std::mismatch(expected.begin(), expected.end(), got.begin());
  return "the first byte that differs at " + std::to_string(at.first - expected.begin());
}

// What the power cut may leave of one road.
struct RoadEnds {
  const CutRoad& road;
  const std::vector<std::uint8_t>& after;
  const Copies& started_from;
};

// After the power cut at where, the save opened on a sound disk: wholly as
// before the change or as after it; as after it once the change was told,
// as before once an undo was; no journal left. The copies the road started
// from are as they were, any other is the save as before the change, and
// once the change was told one is there. False after a failure; as_after
// tells which of the two the save is.
bool CheckFound(const std::string& where, const PreparedSave& save, const RoadEnds& expected, bool saved_told,
                bool undone_told, bool& as_after) {
  const Reopened r = Reopen(save);
  [&] {
    ASSERT_TRUE(r.opened) << where << ": the next opening refused the save";
    ASSERT_FALSE(r.journal_left) << where << ": the next opening left the journal";
    const bool before = r.bytes == expected.road.before;
    as_after = r.bytes == expected.after;
    ASSERT_TRUE(before || as_after) << where << ": the save is neither as before nor as after the change (against "
                                    << "before, " << Difference(expected.road.before, r.bytes) << "; against after, "
                                    << Difference(expected.after, r.bytes) << ")";
    ASSERT_TRUE(!saved_told || as_after) << where << ": the change was said to be saved, and the power cut undid it";
    ASSERT_TRUE(!(undone_told || r.undone_told) || before) << where << ": said undone, yet the save is as after";
    const Copies now = CopiesNow(save);
    for (const auto& [name, bytes] : expected.started_from) {
      const auto found = now.find(name);
      ASSERT_TRUE(found != now.end()) << where << ": the copy " << name << " is gone";
      ASSERT_TRUE(found->second == bytes) << where << ": the copy " << name << " changed";
    }
    bool copy_made = false;
    for (const auto& [name, bytes] : now) {
      if (expected.started_from.contains(name)) continue;
      ASSERT_TRUE(bytes == expected.road.before)
          << where << ": the copy " << name << " is not the save as it was (" << bytes.size() << " bytes)";
      copy_made = true;
    }
    ASSERT_TRUE(!saved_told || copy_made) << where << ": the change was said to be saved, and its backup is lost";
  }();
  return !::testing::Test::HasFatalFailure();
}

TEST(PowerCutSweep, AChangeCutShortByAPowerLossIsFoundWholeOrNotAtAll) {
  // Just larger than the read cache, so that the copy and the journal's hash
  // read block after block.
  savegen::SaveSpec spec = savegen::DefaultSpec(3);
  spec.min_size = (SaveFile::kBlockCount + 1) * SaveFile::kBlockSize;
  const PreparedSave save(spec);
  ScriptedTerminal no_keys;
  App checked(no_keys);
  testing::OpenForMenu(checked, save);
  checked.file.Close();

  std::vector<CutRoad> roads;
  for (const RoadCase& road : testing::RoadCases())
    roads.push_back(MenuRoad(road, save, checked.index, checked.tables));
  const std::vector<testing::RestoreStart> starts = testing::RestoreStarts(save);
  for (const testing::RestoreStart& start : starts) roads.push_back(RestoreOf(save, start));

  int tried = 0;
  for (const CutRoad& road : roads) {
    SCOPED_TRACE(road.name);
    road.prepare();
    const Copies started_from = CopiesNow(save);
    const CutRun clean = RunCut(save, 0, Unsynced::kLost, road.keys, road.success, road.run);
    ASSERT_EQ(clean.astray, "");
    ASSERT_TRUE(clean.ended_well && clean.told) << "the road failed without a power cut";
    ASSERT_EQ(clean.mismatch, "") << "the model lost sight of a change";
    ASSERT_NE(clean.left, road.before) << "the road changed nothing";
    const std::vector<std::uint8_t> after = clean.left;
    const RoadEnds expected{road, after, started_from};
    const int calls = clean.calls;

    int points = 0, as_before = 0, as_after = 0, in_openings = 0;
    // The openings that find a journal, once for each kind of save they
    // find with it: as before, as after, or between.
    std::set<std::pair<int, std::vector<std::uint8_t>>> opened_on;
    // The last point is past the road's last call: the power goes once it
    // has told its success.
    for (int k = 1; k <= calls + 1; ++k) {
      const int cut_at = k <= calls ? k : 0;
      for (Unsynced unsynced : kOutcomes) {
        const CutRun run = RunRoad(road, save, cut_at, unsynced);
        const std::string where = road.name + " (" + std::to_string(calls) + " calls): power cut at " + run.where;
        ASSERT_EQ(run.astray, "") << where;
        ASSERT_EQ(run.cut, cut_at != 0) << where;
        std::optional<std::pair<int, std::vector<std::uint8_t>>> found;
        std::map<std::string, std::string> disk;
        if (JournalThere(save)) {
          const std::vector<std::uint8_t> bytes = testing::FileBytes(save.path);
          found.emplace(bytes == road.before ? 0 : bytes == after ? 1 : 2, testing::FileBytes(JournalPath(save)));
          disk = Tree(save.dir.path());
        }
        bool found_after = false;
        ++tried;
        ++points;
        if (!CheckFound(where, save, expected, run.told, false, found_after)) return;
        ++(found_after ? as_after : as_before);
        // Where half the writes not synced are the same bytes as none, the
        // other outcome leaves the same disk.
        const bool same_either_way = !run.half_written_differs;
        if (found && opened_on.insert(std::move(*found)).second) {
          // The opening that finds the journal, the power cut at each of
          // its calls and past its last, each time on the disk the road's
          // power cut left.
          PutTree(save.dir.path(), disk);
          const CutRun opening = RunOpening(save, 0, Unsynced::kLost);
          const std::string opening_calls = " (" + std::to_string(opening.calls) + " calls)";
          ASSERT_TRUE(opening.ended_well) << where << ": the opening failed";
          ASSERT_EQ(opening.mismatch, "") << where << ": the model lost sight of a change of the opening";
          for (int j = 1; j <= opening.calls + 1; ++j) {
            for (Unsynced in_opening : kOutcomes) {
              PutTree(save.dir.path(), disk);
              const CutRun reopening = RunOpening(save, j <= opening.calls ? j : 0, in_opening);
              const std::string also = where + "; then in the opening" + opening_calls + " at " + reopening.where;
              ASSERT_EQ(reopening.astray, "") << also;
              ASSERT_EQ(reopening.cut, j <= opening.calls) << also;
              ++tried;
              ++in_openings;
              if (!CheckFound(also, save, expected, run.told, reopening.told, found_after)) return;
              if (!reopening.half_written_differs) break;
            }
          }
        }
        if (same_either_way) break;
      }
    }
    std::printf(
        "power-cut sweep: %s: %d calls, %d cut points (%d found as before, %d as after); a journal found in %zu "
        "kinds of state, whose openings make %d cut points\n",
        road.name.c_str(), calls, points, as_before, as_after, opened_on.size(), in_openings);
  }
  std::cout << "power-cut sweep: " << tried << " cut points\n";
  RecordProperty("power_cut_points", tried);
}

}  // namespace
}  // namespace faithedit
