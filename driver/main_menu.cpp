#include "driver/main_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "driver/open_save.h"
#include "driver/report.h"
#include "savefile/platform.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/layout.h"
#include "ui/run_screen.h"

namespace faithedit {
namespace {

// Shown below the menu after a road that says nothing itself has written a
// change, until the next key.
constexpr std::string_view kSavedMessage = "Changes saved.";
constexpr int kSavedRow = layout::kStatusTop + 2;
// The copy made before a visit's first change is named over the two rows
// below the instructions, after "Changes saved." when it is said.
constexpr int kCopyRow = layout::kStatusTop + 1;

}  // namespace

namespace main_menu {

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(layout::kInteriorTop, layout::kInteriorLeft, "Editing " + std::string(s.save_path));
  for (std::size_t e = 0; e < s.entries.size(); ++e)
    grid.Print(MenuRow(static_cast<int>(e)), kMenuColumn, s.entries[e].label);
  grid.Print(MenuRow(s.selection), kMenuColumn, s.entries[s.selection].label, Style::Highlight);
  grid.Print(layout::kStatusTop, 1, "Use up or down arrow to make selection and press <enter>.");
  // The hint gives way where a copy's long name would run into it.
  bool hint_room = true;
  if (!s.copy_told.empty()) {
    const auto [first, rest] =
        Wrapped((s.saved_told ? std::string(kSavedMessage) + " " : "") + CopyNamedLine(s.copy_told));
    grid.Print(kCopyRow, 1, first);
    grid.Print(kCopyRow + 1, 1, rest);
    hint_room = static_cast<int>(first.size()) < kKeyHelpHintColumn - 1;
  } else if (s.saved_told) {
    grid.Print(kSavedRow, 1, kSavedMessage);
  }
  if (hint_room) PrintKeyHelpHint(grid, kCopyRow);
}

Outcome Press(State& s, Key key) {
  s.saved_told = false;
  s.copy_told.clear();
  const int count = static_cast<int>(s.entries.size());
  if (key.IsExtended()) {
    if (key.Code() == scan::Down) s.selection = Cycle(s.selection, 1, count);
    if (key.Code() == scan::Up) s.selection = Cycle(s.selection, -1, count);
    return Outcome::Stay;
  }
  if (key.IsChar(ch::Esc)) return Outcome::Chooser;
  if (key.IsChar(ch::Enter)) return Outcome::Run;
  return Outcome::Exit;
}

}  // namespace main_menu

namespace {

std::string FileNameOf(const std::string& path) {
  return std::string(std::find_if(path.rbegin(), path.rend(), IsPathSeparator).base(), path.end());
}

// Where the user goes after a road: Saved is the menu, told that a change
// was written.
enum class AfterRoad { Menu, Saved, Chooser };

// How a road ended, with the copy its change made first as the user is
// shown it (empty for none).
struct RoadEnd {
  AfterRoad after;
  std::string copy;
};

// The visit's copy, once made, as the user is shown it; empty for none.
std::string ShownVisitCopy(const App& app) {
  return app.net && !app.net->VisitCopy().empty() ? app.net->Shown(app.net->VisitCopy()) : "";
}

// A file that can no longer be read, or that another program changed, is
// chosen again: what was read from it no longer holds.
RoadEnd RunRoad(App& app, Road road) {
  if (!app.file.IsOpen()) {
    Notice(app.screen, "No save file is open.");
    return {AfterRoad::Menu, ""};
  }
  const bool copy_before = !ShownVisitCopy(app).empty();
  Written written = Written::Nothing;
  const Expected<void, ChangeFailure> run =
      RunChange(app.screen, FileNameOf(app.save_path), [&] { written = road(app); });
  if (!run)
    return {run.error() == ChangeFailure::Read || run.error() == ChangeFailure::ChangedElsewhere ? AfterRoad::Chooser
                                                                                                 : AfterRoad::Menu,
            ""};
  return {written == Written::Saved ? AfterRoad::Saved : AfterRoad::Menu, copy_before ? "" : ShownVisitCopy(app)};
}

}  // namespace

MenuExit MainMenu(App& app) {
  main_menu::State state{app.save_path, MenuEntries()};
  for (;;) {
    switch (RunScreen(app.screen, KeysOf::Menu, state, main_menu::Draw, main_menu::Press)) {
      case main_menu::Outcome::Stay: break;
      case main_menu::Outcome::Chooser: return MenuExit::Chooser;
      case main_menu::Outcome::Exit: return MenuExit::Exit;
      case main_menu::Outcome::Run: {
        const MenuEntry& entry = state.entries[state.selection];
        if (!entry.road) return entry.leave;
        RoadEnd end = RunRoad(app, entry.road);
        if (end.after == AfterRoad::Chooser) return MenuExit::Chooser;
        state.saved_told = end.after == AfterRoad::Saved;
        state.copy_told = std::move(end.copy);
        break;
      }
    }
  }
}

}  // namespace faithedit
