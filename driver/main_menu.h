#pragma once
#include <span>
#include <string>
#include <string_view>

#include "driver/app.h"
#include "driver/menu_table.h"
#include "ui/grid.h"
#include "ui/key.h"

namespace faithedit {

// Where the entries of the menu table stand, one a row from the top.
inline constexpr int kMenuColumn = 30;
constexpr int MenuRow(int entry) { return 5 + entry; }

namespace main_menu {

// What a key in the menu asks for.
enum class Outcome { Stay, Run, Chooser, Exit };

struct State {
  std::string_view save_path;
  std::span<const MenuEntry> entries;
  int selection = 0;
  // "Changes saved." below the menu, until the next key.
  bool saved_told = false;
  // The copy the road's change made first, as the user is shown it, named
  // below the menu until the next key; empty for none.
  std::string copy_told;
};

void Draw(const State& state, Grid& grid);
// Up and Down move the selection around the entries; Enter runs the
// selected entry, Esc goes to the chooser, any other ordinary key leaves.
Outcome Press(State& state, Key key);

}  // namespace main_menu

// The menu of the open file, from its first entry on.
MenuExit MainMenu(App& app);

}  // namespace faithedit
