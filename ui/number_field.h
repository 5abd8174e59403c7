#pragma once
// Right-aligned numbers and the in-place number editors: the only way the user
// enters a number anywhere in the program.
#include <cstdint>
#include <string>

#include "ui/screen.h"

namespace faithedit {

// The key that left a field.
enum class FieldKey : std::uint8_t { Left, Right, Up, Down, PageUp, PageDown, Save, Esc };

// How a field edit ended: the key that left the field, and whether Esc was
// pressed on the way, which keeps the old value. An Esc that was answered
// with a crossed bound keeps the user in the field; the key that then leaves
// it comes back with esc_pressed set, and each screen decides what that key
// still means.
struct FieldExit {
  FieldKey key;
  bool esc_pressed = false;
  friend bool operator==(const FieldExit&, const FieldExit&) = default;
};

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

}  // namespace faithedit
