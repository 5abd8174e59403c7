#pragma once
// Right-aligned numbers and the in-place number editors: the only way the user
// enters a number anywhere in the program.
#include <cstdint>
#include <string>

#include "core/session.h"

namespace faithedit {

// Print value so that it ends in column - 1 (or starts at column 1 when it
// would start left of it). highlight 1 uses the highlight style.
void PrintIntegerRight(Session& s, int row, int col, std::int16_t value, std::int16_t highlight);
void PrintLongRight(Session& s, int row, int col, std::int32_t value, std::int16_t highlight);

// Edit value in place in the width columns from col on, within minimum and
// maximum. Returns the exit code and also leaves it in s.FieldExitCode:
// 'L' 'R' 'U' 'D' (arrows), 'A' (PgUp), 'Z' (PgDn), 'S' (Enter, S, s),
// 'X' (Esc, which also sets s.StatusFlag to 1 and keeps the old value).
char EditIntegerField(Session& s, int row, int col, std::int16_t& value, std::int32_t minimum,
                      std::int32_t maximum, int width);
char EditLongField(Session& s, int row, int col, std::int32_t& value, std::int32_t minimum,
                   std::int32_t maximum, int width);

// Blanks the columns that a 16-bit or 32-bit value printed to end in
// column - 1 can take up to six of them: a minus and five digits.
void BlankNumberCell(Session& s, int row, int col);

// The right-justified text of exactly width characters: blanks on the left, or
// the last width characters of a longer text.
std::string RightJustify(const std::string& text, int width);

}  // namespace faithedit
