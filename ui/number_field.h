#pragma once
// Right-aligned numbers and the number field, the only way the user enters a
// number anywhere in the program. A screen that edits numbers holds the
// field it is in as part of its state, hands it the keys and draws it last.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/grid.h"
#include "ui/key.h"

namespace faithedit {

// The key that left a field.
enum class FieldExitKey : std::uint8_t { Left, Right, Up, Down, PageUp, PageDown, Save, Esc };

// How a field was left: the key that left it, and whether Esc was pressed
// on the way, which keeps the old value. An Esc that was answered with a
// crossed bound keeps the user in the field; the key that then leaves it
// comes back with esc_pressed set, and each screen decides what that key
// still means.
struct FieldExit {
  FieldExitKey key;
  bool esc_pressed = false;
  friend bool operator==(const FieldExit&, const FieldExit&) = default;
};

// Prints value so that it ends in column col - 1 (or starts at column 1 when
// it would start left of it).
void PrintRight(Grid& grid, int row, int col, std::int64_t value, Style style = Style::Normal);

// Where a field stands and what it takes: the width columns from col on,
// numbers within minimum and maximum.
struct FieldPlace {
  int row;
  int col;
  int width;
  std::int32_t minimum;
  std::int32_t maximum;
};

// A value being edited in place: its whole text at first, then what the user
// types, never more digits than the field is wide. A number outside the
// bounds, typed or as it came, is replaced by the bound it crossed and the
// user stays in the field. A value or bound wider than the field is shown
// whole, ending in the field's last column: it covers the columns left of
// the field, which the screen's next drawing gives back once the text
// narrows.
class NumberField {
 public:
  NumberField(const FieldPlace& place, std::int32_t value);

  // The way the key left the field; none while the user stays in it.
  std::optional<FieldExit> Press(Key key);
  // What the field was left with: the value it came with after an Esc, else
  // the number entered, within the bounds.
  std::int32_t Value() const { return value_; }
  // The text as the field shows it, highlighted.
  void Draw(Grid& grid) const;

 private:
  FieldPlace place_;
  std::int32_t value_;
  std::string entered_;
  bool typing_started_ = false;
  bool esc_pressed_ = false;
};

}  // namespace faithedit
