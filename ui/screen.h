#pragma once
// The screen and keyboard primitives every screen is built from. Rows and
// columns are 1-based; the frame is rows 1 to 21, its interior rows 2 to 20,
// the status area rows 22 to 25.
#include <string_view>

#include "core/session.h"
#include "ui/key.h"

namespace faithedit {

// Prints text at row, column in the current colours. A text that would run
// past column 80 is cut there; on rows 2 to 20 a text that starts inside the
// frame is cut at column 79, so the right border stays whole.
void PrintAt(Session& s, int row, int col, std::string_view text);
// Prints in the highlight colours, then leaves the normal colours in effect.
void PrintHighlighted(Session& s, int row, int col, std::string_view text);

// Waits for a key without touching StatusFlag and without upper-casing: the
// direct keyboard poll of the menus, lists and field editors.
Key PollKey(Session& s);
// Sets StatusFlag to 0, waits for a key and returns it with a to z made upper
// case.
Key WaitKey(Session& s);
void PressAnyKey(Session& s, int row, int col);
// Waits until the key is one of the two answers (after upper-casing).
Key WaitForEither(Session& s, Key first, Key second);
// "Y"/"N" questions: true for Y.
bool AskYesNo(Session& s);

void ClearStatusArea(Session& s);
void ClearFrameInterior(Session& s);
void DrawFrame(Session& s);
// Clears the whole screen (the way out of the program).
void ClearScreen(Session& s);
// Shows the screen now, for work that runs without waiting for a key.
void Refresh(Session& s);

}  // namespace faithedit
