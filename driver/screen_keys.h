#pragma once
// What each key does on each screen: the one list that --help prints, that
// the README and the manual page show, each in its own form, and whose parts
// each screen shows on F1.
#include <span>
#include <string>

#include "ui/key_help.h"

namespace faithedit {

// Every screen, in the order in which a user meets them.
std::span<const ScreenKeys> KeysOfScreens();

// The list as --help prints it: each screen, then its keys, the lines
// wrapped within width columns.
std::string KeysHelpText(std::size_t width);

}  // namespace faithedit
