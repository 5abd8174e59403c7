#pragma once
#include <cstddef>

#include "driver/app.h"
#include "driver/menu_table.h"

namespace faithedit {

// Where the entries of the menu table stand, one a row from the top.
inline constexpr int kMenuColumn = 30;
constexpr int MenuRow(std::size_t entry) { return 5 + static_cast<int>(entry); }

// The menu of the open file, from its first entry on.
MenuExit MainMenu(App& app);

}  // namespace faithedit
