#pragma once
// The waits of the status area: acknowledgements and yes/no questions.
#include <string_view>

#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {

// Prints "Press any key to continue" at row, col and waits for a key; F1
// shows the keys of the wait instead.
void PressAnyKey(Screen& screen, int row, int col);
// Waits until the key, a to z made upper case, is one of the two answers;
// F1 shows the keys of a question.
Key WaitForEither(Screen& screen, Key first, Key second);
// Waits for Y or N (either case): true for Y.
bool AskYesNo(Screen& screen);

// A message on a cleared status area, one or two lines from its first row,
// acknowledged with any key on the row below them.
void Notice(Screen& screen, std::string_view text);
void Notice(Screen& screen, std::string_view text, std::string_view second_line);
// A "(Y/N)" question on a cleared status area: true for Y.
bool Confirm(Screen& screen, std::string_view question);
// The same, with a line that tells what Y does on the status area's last
// printed row, below the row of a question's follow-up line; the line goes
// once the question is answered.
bool Confirm(Screen& screen, std::string_view question, std::string_view line);

}  // namespace faithedit
