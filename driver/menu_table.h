#pragma once
// The main menu's table: every entry's label and what Enter on it runs. An
// entry that works on the open file runs a road: its editor's steps, find,
// edit, confirm and write, from the menu back to the menu; an editor's
// entry names its keys too, for F1 and the documents.
#include <span>
#include <string_view>

#include "driver/app.h"
#include "editors/road.h"

namespace faithedit {

// How the main menu was left.
enum class MenuExit { Chooser, StartSequence, Exit };

using Road = Written (*)(App& app);

struct MenuEntry {
  std::string_view label;
  Road road = nullptr;               // none for an entry that leaves the menu
  const EditorKeys* keys = nullptr;  // its road's editor's, for one that waits for keys
  MenuExit leave = MenuExit::Exit;   // where an entry without a road goes
};

// The entries, top to bottom.
std::span<const MenuEntry> MenuEntries();

// The road of an editor's steps, on the open file.
template <const auto& steps>
Written RoadOf(App& app) {
  return FollowRoad({app.screen, app.file, app.index, app.tables, app.save_path}, steps);
}

}  // namespace faithedit
