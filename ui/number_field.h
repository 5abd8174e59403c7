#pragma once
// Right-aligned numbers and the in-place number editors: the only way the user
// enters a number anywhere in the program.
#include <cstdint>
#include <string>

#include "ui/screen.h"

namespace faithedit {

// How a field edit ended: the key that left the field. Cancel is Esc, and
// the old value is kept. An Esc that was answered with a crossed bound keeps
// the user in the field; the exit key that follows comes back marked as
// cancelled, the value again kept, and each screen decides what that key
// still means.
enum class FieldExit : std::uint8_t { Cancel, Left, Right, Up, Down, PageUp, PageDown, Save };

inline constexpr std::uint8_t kCancelMark = 0x80;
constexpr FieldExit MarkCancelled(FieldExit key) {
  return static_cast<FieldExit>(static_cast<std::uint8_t>(key) | kCancelMark);
}
constexpr bool IsCancelled(FieldExit exit) {
  return exit == FieldExit::Cancel || (static_cast<std::uint8_t>(exit) & kCancelMark) != 0;
}
// The key that left the field, without the cancel mark.
constexpr FieldExit ExitKey(FieldExit exit) {
  return static_cast<FieldExit>(static_cast<std::uint8_t>(exit) & ~kCancelMark);
}

// Prints value so that it ends in column col - 1 (or starts at column 1 when
// it would start left of it).
void PrintIntegerRight(Screen& screen, int row, int col, std::int16_t value, Style style = Style::Normal);
void PrintLongRight(Screen& screen, int row, int col, std::int32_t value, Style style = Style::Normal);

// Edits value in place in the width columns from col on, within minimum and
// maximum. A number outside them, typed or as it came, is replaced by the
// bound it crossed and the user stays in the field. Typing never gives more
// digits than width, but a value or bound wider than the field is shown whole,
// ending in its last column: it takes the columns left of the field, and what
// stood there comes back when the text narrows.
FieldExit EditIntegerField(Screen& screen, int row, int col, std::int16_t& value, std::int32_t minimum,
                           std::int32_t maximum, int width);
FieldExit EditLongField(Screen& screen, int row, int col, std::int32_t& value, std::int32_t minimum,
                        std::int32_t maximum, int width);

// Blanks the columns that a 16-bit or 32-bit value printed to end in column
// col - 1 can take up to six of them: a minus and five digits.
void BlankNumberCell(Screen& screen, int row, int col);

}  // namespace faithedit
