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
#include "ui/layout.h"

namespace faithedit {
namespace {

// Shown below the menu after a road that says nothing itself has written a
// change, until the next key.
constexpr std::string_view kSavedMessage = "Changes saved.";
constexpr int kSavedRow = layout::kStatusTop + 2;

struct State {
  std::string_view save_path;
  std::span<const MenuEntry> entries;
  int selection = 1;  // 1 to the number of entries
  bool saved_told = false;
};

const MenuEntry& Selected(const State& s) { return s.entries[static_cast<std::size_t>(s.selection - 1)]; }

void Draw(Screen& screen, const State& s) {
  DrawFrame(screen);
  screen.Print(layout::kInteriorTop, layout::kInteriorLeft, "Editing " + std::string(s.save_path));
  for (std::size_t e = 0; e < s.entries.size(); ++e) screen.Print(MenuRow(e), kMenuColumn, s.entries[e].label);
  screen.Print(MenuRow(static_cast<std::size_t>(s.selection - 1)), kMenuColumn, Selected(s).label, Style::Highlight);
  screen.Print(layout::kStatusTop, 1, "Use up or down arrow to make selection and press <enter>.");
  if (s.saved_told) screen.Print(kSavedRow, 1, kSavedMessage);
}

// What a key in the menu asks for.
enum class MenuStep { Stay, Run, Chooser, Exit };

MenuStep Press(State& s, Key key) {
  s.saved_told = false;
  const int count = static_cast<int>(s.entries.size());
  if (key.IsExtended()) {
    if (key.Code() == scan::Down) s.selection = Cycle(s.selection, 1, count);
    if (key.Code() == scan::Up) s.selection = Cycle(s.selection, -1, count);
    return MenuStep::Stay;
  }
  if (key.IsChar(ch::Esc)) return MenuStep::Chooser;
  if (key.IsChar(ch::Enter)) return MenuStep::Run;
  return MenuStep::Exit;
}

std::string FileNameOf(const std::string& path) {
  return std::string(std::find_if(path.rbegin(), path.rend(), IsPathSeparator).base(), path.end());
}

// Where the user goes after a road: Saved is the menu, told that a change
// was written.
enum class AfterRoad { Menu, Saved, Chooser };

// A file that can no longer be read, or that another program changed, is
// chosen again: what was read from it no longer holds.
AfterRoad RunRoad(App& app, Road road) {
  if (!app.file.IsOpen()) {
    Notice(app.screen, "No save file is open.");
    return AfterRoad::Menu;
  }
  Written written = Written::Nothing;
  const Expected<void, ChangeFailure> run =
      RunChange(app.screen, FileNameOf(app.save_path), [&] { written = road(app); });
  if (!run)
    return run.error() == ChangeFailure::Read || run.error() == ChangeFailure::ChangedElsewhere ? AfterRoad::Chooser
                                                                                                : AfterRoad::Menu;
  return written == Written::Saved ? AfterRoad::Saved : AfterRoad::Menu;
}

}  // namespace

MenuExit MainMenu(App& app) {
  State state{app.save_path, MenuEntries()};
  for (;;) {
    Draw(app.screen, state);
    switch (Press(state, app.screen.Poll())) {
      case MenuStep::Stay: break;
      case MenuStep::Chooser: return MenuExit::Chooser;
      case MenuStep::Exit: return MenuExit::Exit;
      case MenuStep::Run: {
        const MenuEntry& entry = Selected(state);
        if (!entry.road) return entry.leave;
        const AfterRoad after = RunRoad(app, entry.road);
        if (after == AfterRoad::Chooser) return MenuExit::Chooser;
        state.saved_told = after == AfterRoad::Saved;
        break;
      }
    }
  }
}

}  // namespace faithedit
