#pragma once
// The terminal of this platform, for main.cpp: the build puts only the
// backend's own folder on the include path.
#include "ui/ncurses/ncurses_terminal.h"

namespace faithedit {

using PlatformTerminal = NcursesTerminal;

}  // namespace faithedit
