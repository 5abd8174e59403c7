#pragma once
#include "core/session.h"

namespace faithedit {

// How the main menu was left.
enum class MenuExit { Chooser, StartSequence, Exit };

MenuExit MainMenu(Session& s);

}  // namespace faithedit
