#pragma once
#include "driver/app.h"

namespace faithedit {

// The whole program on one terminal: the start sequence, the chooser, the main
// menu and its actions, until the user leaves. Returns after the screen has
// been cleared and the file closed.
void RunProgram(App& app);

}  // namespace faithedit
