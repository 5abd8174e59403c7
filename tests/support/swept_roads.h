#pragma once
// What the sweeps that run every writing road through the driver share: the
// terminal that plays a road as a user would, the roads as such a sweep runs
// them, and the next opening of the save from the chooser.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "driver/open_save.h"
#include "support/roads.h"

namespace faithedit::testing {

// A screen's status rows, below the frame, as one line: a line too long for
// one row goes on over the next.
inline std::string StatusText(const std::string& screen) {
  const std::size_t frame_end = screen.find("\u255D");
  std::string status;
  for (char c : screen.substr(frame_end == std::string::npos ? 0 : frame_end))
    if (c != ' ' && c != '\n')
      status += c;
    else if (!status.empty() && status.back() != ' ')
      status += ' ';
  return status;
}

inline bool IsMainMenu(const Grid& grid) {
  return grid.RowText(22).rfind("Use up or down arrow to make selection and press <enter>.", 0) == 0;
}

// Gives the road's keys and keeps every screen. Answers the question whether
// to save without a backup as told. Once the road is back at the main menu,
// it goes on with the keys NextRoad gives, or leaves with Esc; once its keys
// are used up it leaves with Esc, or acknowledges a message with a space: a
// failure may take a key the road's keys did not plan for.
class RoadTerminal : public Terminal {
 public:
  RoadTerminal(std::vector<Key> keys, bool save_without_backup)
      : keys_(std::move(keys)), save_without_backup_(save_without_backup) {}

  void Show(const Grid&) override {}
  Key ReadKey(const Grid& grid) override {
    screens.push_back(grid.Text());
    const std::string& text = screens.back();
    if (text.find("Save without a backup? (Y/N)") != std::string::npos) {
      ++questions;
      return Key::Char(save_without_backup_ ? 'Y' : 'N');
    }
    const bool at_menu = IsMainMenu(grid);
    if (started_ && at_menu) {
      started_ = false;
      keys_ = NextRoad();
      given_ = 0;
    }
    if (given_ < keys_.size()) {
      const Key k = keys_[given_++];
      if (at_menu && k.IsChar(ch::Enter)) started_ = true;
      return k;
    }
    // A question only Y or N answers would wait for ever.
    if (++extra_ > 20) throw KeysExhausted();
    return text.find("Press any key to continue") != std::string::npos ? Key::Char(' ') : Key::Char(ch::Esc);
  }

  bool Shown(const std::string& text) const {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
  }

  // Whether text was on the status rows, on one row or over two.
  bool Told(const std::string& text) const {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const std::string& screen) { return StatusText(screen).find(text) != std::string::npos; });
  }

  std::vector<std::string> screens;
  int questions = 0;

 protected:
  // The keys of a road to run next from the main menu, asked once a road is
  // back at it; none to leave.
  virtual std::vector<Key> NextRoad() { return {}; }

 private:
  std::vector<Key> keys_;
  bool save_without_backup_;
  std::size_t given_ = 0;
  bool started_ = false;
  int extra_ = 0;
};

// One writing road as a sweep runs it: the files it starts from, its keys,
// and its run with every call through the calls given, which returns how it
// went astray or nothing.
struct WritingRoad {
  std::string name;
  std::string success;  // shown only once the change is on disk
  std::function<void()> prepare;
  std::vector<Key> keys;
  // The keys of the same change once more, from the main menu the road came
  // back to; none for a restore, which opens the save afresh each time.
  std::vector<Key> again;
  std::function<std::string(App&, FileCalls&)> run;
  std::vector<std::uint8_t> before;
};

// The character the name roads work on.
inline constexpr std::size_t kSweptCharacter = 1;

// The five menu roads and the restore from each start, on save; index and
// tables are those of its bytes and must outlive the roads.
inline std::vector<WritingRoad> WritingRoads(const PreparedSave& save, const RecordIndex& index, const Tables& tables,
                                             const std::vector<RestoreStart>& starts) {
  std::vector<WritingRoad> roads;
  for (const RoadCase& road : RoadCases()) {
    std::vector<Key> keys = ChangeKeys(road, tables, save, kSweptCharacter);
    // The menu keeps the entry the road was started from; the Esc after the
    // change leaves the menu.
    keys.pop_back();
    std::vector<Key> again(keys.begin() + (EntryNumber(road.road) - 1), keys.end());
    const auto run = [&save, &index](App& app, FileCalls& calls) -> std::string {
      if (!OpenForRoad(app, save, index, calls)) return "the save did not open";
      return MainMenu(app) == MenuExit::Chooser ? "" : "the menu did not go back to the chooser";
    };
    roads.push_back({RoadName(road.road), road.success, [&save] { save.Restore(); }, std::move(keys),
                     std::move(again), run, save.bytes});
  }
  for (const RestoreStart& start : starts) {
    const auto run = [&save](App& app, FileCalls& calls) {
      RunRestoreRoad(app, save, calls);
      return std::string();
    };
    roads.push_back({std::string("Restore (") + start.name + ")", kRestoredMessage,
                     [&save, &start] { PrepareRestore(save, start); }, RestoreKeys(), {}, run, start.now});
  }
  return roads;
}

// The road's run in an app of its own on term, every call through calls:
// how it went astray, or nothing.
inline std::string RunOn(const WritingRoad& road, Terminal& term, FileCalls& calls) {
  App app(term);
  try {
    return road.run(app, calls);
  } catch (const std::exception& e) {
    return std::string(e.what()) + " escaped the road";
  }
}

// WritingRoads on save, with the index and the tables of its bytes.
struct RoadsOn {
  explicit RoadsOn(const PreparedSave& save) : checked(no_keys), starts(RestoreStarts(save)) {
    OpenForMenu(checked, save);
    checked.file.Close();
    roads = WritingRoads(save, checked.index, checked.tables, starts);
  }
  ScriptedTerminal no_keys;
  App checked;
  std::vector<RestoreStart> starts;
  std::vector<WritingRoad> roads;
};

// Where a file differs from what it was held to, for a failing point.
inline std::string HowDiffers(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& got) {
  if (expected.size() != got.size())
    return std::to_string(got.size()) + " bytes instead of " + std::to_string(expected.size());
  const std::vector<std::int64_t> at = ChangedOffsets(expected, got);
  if (at.empty()) return "no byte differs";
  return std::to_string(at.size()) + " bytes differ, the first at " + std::to_string(at.front());
}

// The save as the next opening from the chooser leaves it, on a sound disk.
struct OpenedAgain {
  bool opened = false;
  std::vector<std::uint8_t> bytes;
  bool journal_left = false;
};

// What is wrong with the opening, after a run that left the save as left:
// it must open it, change nothing and leave no journal.
inline std::vector<std::string> OpeningFaults(const OpenedAgain& next, const std::vector<std::uint8_t>& left) {
  std::vector<std::string> faults;
  if (!next.opened) faults.push_back("the next opening refused the save");
  if (next.bytes != left) faults.push_back("the next opening changed the save: " + HowDiffers(left, next.bytes));
  if (next.journal_left) faults.push_back("the next opening left the journal");
  return faults;
}

inline OpenedAgain OpenAgain(const PreparedSave& save) {
  ScriptedTerminal term;
  for (int i = 0; i < 4; ++i) term.Push(Key::Char(' '));
  App app(term);
  app.save_folder = save.save_folder;
  OpenedAgain r;
  r.opened = OpenUnderNet(app, kSaveName);
  r.journal_left = app.net && std::filesystem::exists(app.net->JournalPath());
  app.file.Close();
  r.bytes = FileBytes(save.path);
  return r;
}

}  // namespace faithedit::testing
