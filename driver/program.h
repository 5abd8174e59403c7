#pragma once
#include "core/session.h"

namespace faithedit {

// The whole program on one terminal: the start sequence, the chooser, the main
// menu and its actions, until the user leaves. Returns after the screen has
// been cleared and the file closed.
void RunProgram(Session& s);

}  // namespace faithedit
