#pragma once
// The terminal of this platform, for main.cpp: the build puts only the
// backend's own folder on the include path.
#include "ui/win32/console_terminal.h"

namespace faithedit {

using PlatformTerminal = ConsoleTerminal;

}  // namespace faithedit
