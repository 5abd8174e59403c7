#pragma once
// What terminfo says a terminal type can do, asked before curses starts:
// starting curses already changes the terminal's modes.
namespace faithedit {

// Whether terminfo knows the type as one that cannot place the cursor or
// cannot clear the screen, as "dumb" cannot. False for a type it does not
// know, which curses itself then refuses.
bool CannotDrawScreens(const char* type);

}  // namespace faithedit
