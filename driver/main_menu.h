#pragma once
#include "driver/app.h"

namespace faithedit {

// How the main menu was left.
enum class MenuExit { Chooser, StartSequence, Exit };

// The menu of the open file, from its first entry on.
MenuExit MainMenu(App& app);

}  // namespace faithedit
