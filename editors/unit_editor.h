#pragma once
// The unit editor: a found character's faith, class, experience and hit points.
#include <optional>
#include <string_view>

#include "editors/character_lookup.h"
#include "editors/written.h"

namespace faithedit {

// Shows the unit as read and lets the user choose new values. The choice when
// the user asks to save; none after Esc.
std::optional<Unit> EditUnit(Screen& screen, const Tables& tables, std::string_view save_path,
                             const Character& character, const Unit& unit);
// Asks, then writes the unit's four bytes and tells of it.
Written SaveUnit(Screen& screen, SaveFile& file, const Tables& tables, Offset name, const Unit& unit);

}  // namespace faithedit
