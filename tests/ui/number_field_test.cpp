/*
 * Fixes where PrintRight puts a number and how NumberField turns keys into text, a way out and a
 * value. Press takes one key at a time and returns nothing while the field is still being edited,
 * or a FieldExit once a key leaves it, after which Value gives the result. A table of key scripts
 * covers most of the rules; each row gets a new field and a new grid, and CheckCase judges the
 * outcome. The last two tests look at cells left of the field and at ignored keys.
 */
#include "ui/number_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/ui_support.h"
#include "ui/key.h"

namespace faithedit {
namespace {

using testing::Cells;
using testing::ParseKeys;

constexpr int kRow = 12;
// The field's first column: a field of width 5 covers columns 40 to 44, with free columns on its
// left for values wider than that.
constexpr int kCol = 40;

bool AllColoured(const Grid& grid, int row, int col, int count, int fg) {
  for (int c = col; c < col + count; ++c) {
    if (grid.At(row, c).fg != fg) return false;
  }
  return true;
}

// The column given to PrintRight is the one after the number: 123 printed at 50 stands in columns
// 47 to 49.
TEST(NumberPrinterTest, ValueEndsLeftOfTheColumn) {
  Grid grid;
  PrintRight(grid, 5, 50, 123);
  EXPECT_EQ(Cells(grid, 5, 46, 5), " 123 ");
  EXPECT_TRUE(AllColoured(grid, 5, 47, 3, 7));

  PrintRight(grid, 6, 50, -5);
  EXPECT_EQ(Cells(grid, 6, 47, 4), " -5 ");

  // Six digits ending left of column 3 would have to begin at column -3. The number starts at
  // column 1 instead and is shown whole, past the column given.
  PrintRight(grid, 7, 3, 123456);
  EXPECT_EQ(Cells(grid, 7, 1, 7), "123456 ");

  PrintRight(grid, 8, 30, -2000000000);
  EXPECT_EQ(Cells(grid, 8, 18, 13), " -2000000000 ");
}

TEST(NumberPrinterTest, HighlightStyleUsesTheHighlightColour) {
  struct Case {
    Style style;
    int fg;
  };
  // A new grid for each style, so that no colour is left over from the other one.
  for (const Case c : {Case{Style::Highlight, 11}, Case{Style::Normal, 7}}) {
    Grid grid;
    PrintRight(grid, 5, 50, 123, c.style);
    PrintRight(grid, 6, 50, 40000, c.style);
    EXPECT_TRUE(AllColoured(grid, 5, 47, 3, c.fg)) << "fg " << c.fg;
    EXPECT_TRUE(AllColoured(grid, 6, 45, 5, c.fg)) << "fg " << c.fg;
  }
}

// One field, the keys sent to it and what must come of them.
struct EditCase {
  const char* name;
  std::int32_t start;
  std::int32_t minimum;
  // Both limits are themselves allowed: 32000 typed into a field with that maximum is accepted.
  std::int32_t maximum;
  // Limits how far typing can lengthen the text, not what is shown: a start of -25536 stands whole
  // in a field of width 5.
  int width;
  const char* keys;
  // Whether a key leaves the field; otherwise it is still being edited when
  // the keys run out, highlighted, the value untouched.
  bool leaves;
  // What the field shows then, or, once left, the value the screen shows in
  // its place.
  const char* field;
  FieldExit exit;  // when a key leaves the field
  // For a field still being edited this is the start value, which the runner fills in before the
  // first key.
  std::int32_t stored;
};

// The first digit replaces the start value, but after a backspace digits append: 250, backspace, 3
// gives 253. A leaving key first checks the text against the limits. With 99999 and a maximum of
// 32000 it shows 32000 and stays; the next such key leaves with 32000. A bound shown this way
// counts as typed text, so 789 after 100 gives 10078, the 9 finding no room. Once Esc has been
// pressed the exit carries true and the start value is kept, even if another key is the one that
// leaves.
const EditCase kEditCases[] = {
    {"typed digits replace the value", 250, 0, 32000, 5, "75{Enter}", true, "   75", {FieldExitKey::Save}, 75},
    {"backspace drops the last digit", 250, 0, 32000, 5, "{Bs}{Enter}", true, "   25", {FieldExitKey::Save}, 25},
    {"backspace twice", 250, 0, 32000, 5, "{Bs}{Bs}{Enter}", true, "    2", {FieldExitKey::Save}, 2},
    {"backspace to a lone zero", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}{Enter}", true, "    0", {FieldExitKey::Save}, 0},
    {"the field never turns blank", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}{Bs}{Bs}{Enter}", true, "    0", {FieldExitKey::Save}, 0},
    {"a digit replaces the lone zero", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}{Bs}4{Enter}", true, "    4", {FieldExitKey::Save}, 4},
    {"digits after the lone zero append", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}46{Enter}", true, "   46", {FieldExitKey::Save}, 46},
    {"backspace starts typing, so a digit appends", 250, 0, 32000, 5, "{Bs}3{Enter}", true, "  253", {FieldExitKey::Save}, 253},
    {"above the maximum shows it and stays", 250, 0, 32000, 5, "99999{Enter}", false, "32000", {FieldExitKey::Esc, true}, 250},
    {"the maximum shown is then accepted", 250, 0, 32000, 5, "99999{Enter}{Enter}", true, "32000", {FieldExitKey::Save}, 32000},
    {"no digit fits after the maximum", 250, 0, 32000, 5, "99999{Enter}1{Enter}", true, "32000", {FieldExitKey::Save}, 32000},
    {"a sixth digit is ignored", 250, 0, 32000, 5, "123456{Enter}", true, "12345", {FieldExitKey::Save}, 12345},
    {"the minimum shown counts as its own length", 250, 100, 32000, 5, "5{Enter}789{Enter}", true, "10078", {FieldExitKey::Save}, 10078},
    {"below the minimum shows a lone zero", -5, 0, 32000, 5, "{Enter}", false, "    0", {FieldExitKey::Esc, true}, -5},
    {"the next exit leaves with the minimum", -5, 0, 32000, 5, "{Up}{Down}", true, "    0", {FieldExitKey::Down}, 0},
    {"a negative start shows as it is", -5, -10, 10, 5, "{Right}", true, "   -5", {FieldExitKey::Right}, -5},
    {"width one", 7, 0, 9, 1, "{Bs}5{Enter}", true, "5", {FieldExitKey::Save}, 5},
    {"Esc in range keeps the old value", 250, 0, 32000, 5, "12{Esc}", true, "  250", {FieldExitKey::Esc, true}, 250},
    {"Esc out of range shows the bound and stays", 250, 0, 32000, 5, "99999{Esc}", false, "32000", {FieldExitKey::Esc, true}, 250},
    {"after Esc the next exit stores nothing", 250, 0, 32000, 5, "99999{Esc}{Up}", true, "  250", {FieldExitKey::Up, true}, 250},
    {"ignored keys change nothing", 250, 0, 32000, 5, "aXl-+{Tab} {F1}{F12}{Home}{Del}{Enter}", true, "  250", {FieldExitKey::Save}, 250},
    {"ignored keys do not start typing", 250, 0, 32000, 5, "x{F1}7{Enter}", true, "    7", {FieldExitKey::Save}, 7},
    {"Left", 250, 0, 32000, 5, "{Left}", true, "  250", {FieldExitKey::Left}, 250},
    {"Right", 250, 0, 32000, 5, "{Right}", true, "  250", {FieldExitKey::Right}, 250},
    {"Up", 250, 0, 32000, 5, "{Up}", true, "  250", {FieldExitKey::Up}, 250},
    {"Down", 250, 0, 32000, 5, "{Down}", true, "  250", {FieldExitKey::Down}, 250},
    {"PgUp", 250, 0, 32000, 5, "{PgUp}", true, "  250", {FieldExitKey::PageUp}, 250},
    {"PgDn", 250, 0, 32000, 5, "{PgDn}", true, "  250", {FieldExitKey::PageDown}, 250},
    {"Enter", 250, 0, 32000, 5, "{Enter}", true, "  250", {FieldExitKey::Save}, 250},
    {"S", 250, 0, 32000, 5, "S", true, "  250", {FieldExitKey::Save}, 250},
    {"s", 250, 0, 32000, 5, "s", true, "  250", {FieldExitKey::Save}, 250},
    {"Esc", 250, 0, 32000, 5, "{Esc}", true, "  250", {FieldExitKey::Esc, true}, 250},
    {"a value wider than the field is shown whole and kept", -25536, -32768, 32767, 5, "{Enter}", true, "-25536", {FieldExitKey::Save}, -25536},
    {"Esc keeps a value wider than the field", -25536, -32768, 32767, 5, "{Esc}", true, "-25536", {FieldExitKey::Esc, true}, -25536},
    {"a wide value below the minimum shows it and stays", -25536, 0, 32000, 5, "{Enter}", false, "    0", {FieldExitKey::Esc, true}, -25536},
    {"the next exit leaves with that minimum", -25536, 0, 32000, 5, "{Enter}{Up}", true, "    0", {FieldExitKey::Up}, 0},
    {"a digit replaces a wide value", -25536, -32768, 32767, 5, "7{Enter}", true, "    7", {FieldExitKey::Save}, 7},
    {"backspace drops the last character of a wide value", -25536, -32768, 32767, 5, "{Bs}{Enter}", true, "-2553", {FieldExitKey::Save}, -2553},
    {"no digit is added to a wide value cut by backspace", -25536, -32768, 32767, 5, "{Bs}9{Enter}", true, "-2553", {FieldExitKey::Save}, -2553},
    {"a stored 1500 in a three-digit field is not read as 500", 1500, 0, 999, 3, "{Down}", false, "999", {FieldExitKey::Esc, true}, 1500},
    {"it leaves with the maximum it crossed", 1500, 0, 999, 3, "{Down}{Down}", true, "999", {FieldExitKey::Down}, 999},
    {"a bound wider than the field is shown whole", 50, 100, 999, 2, "{Enter}", false, "100", {FieldExitKey::Esc, true}, 50},
    {"and is then accepted whole", 50, 100, 999, 2, "{Enter}{Enter}", true, "100", {FieldExitKey::Save}, 100},
    {"a 32-bit value keeps its width", 40000, 0, 99999, 5, "{Up}", true, "40000", {FieldExitKey::Up}, 40000},
    {"a 32-bit value wider than the field is kept whole", 123456, 0, 999999, 5, "{Up}", true, "123456", {FieldExitKey::Up},
     123456},
    {"a 32-bit value above the maximum shows it and stays", 123456, 0, 99999, 5, "{Enter}", false, "99999",
     {FieldExitKey::Esc, true}, 123456},
    {"and leaves with it", 123456, 0, 99999, 5, "{Enter}{Enter}", true, "99999", {FieldExitKey::Save}, 99999},
};

struct Outcome {
  bool left = false;
  // Stands in until a key leaves the field; CheckCase does not compare it before that.
  FieldExit returned{FieldExitKey::Esc, true};
  std::int32_t value = 0;
};

// The field's text ends in the field's last column; a wider one stands in the
// columns left of it.
void CheckCase(const EditCase& c, const Grid& grid, const Outcome& out) {
  // A field being edited is highlighted, while a value printed after leaving has the normal
  // colour.
  const int expected_fg = c.leaves ? 7 : 11;
  const int length = static_cast<int>(std::string(c.field).size());
  // "-25536" in a field of width 5 begins at 40 + 5 - 6 = 39, one column left of the field. A text
  // padded to the width begins at 40.
  const int first = kCol + c.width - length;
  EXPECT_EQ(out.left, c.leaves);
  EXPECT_EQ(Cells(grid, kRow, first, length), c.field);
  EXPECT_TRUE(AllColoured(grid, kRow, first, length, expected_fg)) << "field colour should be " << expected_fg;
  // The cells on both sides must be blank, so that a digit too many or one out of place is caught.
  EXPECT_EQ(grid.At(kRow, first - 1).ch, ' ') << "left of the field";
  EXPECT_EQ(grid.At(kRow, kCol + c.width).ch, ' ') << "right of the field";
  EXPECT_EQ(out.value, c.stored);
  // Rows that stay in the field carry an exit merely to fill the struct.
  if (c.leaves) {
    EXPECT_EQ(out.returned, c.exit);
  }
}

// Keys go to the field until one leaves it; a screen then shows the value
// where the field stood.
TEST(NumberFieldTest, KeySequences) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(::testing::Message() << c.name << ": keys " << c.keys);
    NumberField field({kRow, kCol, c.width, c.minimum, c.maximum}, c.start);
    Outcome out;
    // Set before any key, so that a field which is never left still reports the value it started
    // with.
    out.value = c.start;
    for (const Key key : ParseKeys(c.keys)) {
      // A script must end with the key that leaves. The assertion returns from the whole test, so
      // the rows after a faulty one are not run.
      ASSERT_FALSE(out.left) << "keys after the field was left";
      if (const std::optional<FieldExit> exit = field.Press(key)) {
        out = {true, *exit, field.Value()};
      }
    }
    Grid grid;
    if (out.left) {
      // kCol + c.width is the column just after the field, so the number ends in the field's last
      // column.
      PrintRight(grid, kRow, kCol + c.width, out.value);
    } else {
      field.Draw(grid);
    }
    CheckCase(c, grid, out);
  }
}

// A value wider than the field covers the columns left of it, drawn after
// what the screen shows there; once its text narrows, the screen's own cells
// show again in their own colours.
TEST(NumberFieldTest, AWideValueCoversTheColumnsLeftOfTheFieldOnlyWhileItNeedsThem) {
  struct Case {
    const char* keys;  // the field is still being edited when they run out
    std::int32_t maximum;
    const char* shown;  // from two columns left of the field to its end
  };
  // The start value has seven digits and covers both columns left of the field. One backspace
  // uncovers the x, a second the > as well, and after a third a blank stands inside the field.
  // Enter with a maximum of 99999 puts five digits in place of seven, and a typed 5 replaces them
  // all.
  const Case cases[] = {
      {"", 9999999, "1234567"},
      {"{Enter}", 99999, "x>99999"},
      {"{Bs}", 9999999, "x123456"},
      {"{Bs}{Bs}", 9999999, "x>12345"},
      {"{Bs}{Bs}{Bs}", 9999999, "x> 1234"},
      {"5", 9999999, "x>    5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    NumberField field({kRow, kCol, 5, 0, c.maximum}, 1234567);
    // Enter does not leave here either: 1234567 is above 99999, so the field shows the maximum and
    // stays.
    for (const Key key : ParseKeys(c.keys)) EXPECT_EQ(field.Press(key), std::nullopt);
    Grid grid;
    // Printed before the field is drawn, since Draw is to cover these cells just where its text
    // needs them. The two differ in colour, so each can be checked for its own.
    grid.Print(kRow, kCol - 2, "x");
    grid.Print(kRow, kCol - 1, ">", Style::Highlight);
    field.Draw(grid);
    // Eight columns from 37: one that must stay blank, the two left of the field and the field's
    // five.
    EXPECT_EQ(Cells(grid, kRow, kCol - 3, 8), std::string(" ") + c.shown);
    const std::string shown = c.shown;
    if (shown[0] == 'x') {
      EXPECT_EQ(grid.At(kRow, kCol - 2).fg, 7);
    }
    if (shown[1] == '>') {
      EXPECT_EQ(grid.At(kRow, kCol - 1).fg, 11);
    }
    // The field is highlighted over its full width, the blanks before a short text included.
    EXPECT_TRUE(AllColoured(grid, kRow, kCol, 5, 11));
  }
}

// A key that the field does not take leaves it as it was: the same text,
// typing not started.
TEST(NumberFieldTest, IgnoredKeysLeaveTheFieldAsItWas) {
  NumberField field({kRow, kCol, 5, 0, 32000}, 250);
  Grid before;
  field.Draw(before);
  for (const Key key : ParseKeys("a{Tab}-{F1}X{Home}")) {
    EXPECT_EQ(field.Press(key), std::nullopt) << "key " << int(key.Code());
    // A new grid for each key, so that nothing drawn for an earlier key can hide a change.
    Grid after;
    field.Draw(after);
    EXPECT_EQ(Cells(after, kRow, kCol, 5), Cells(before, kRow, kCol, 5));
  }
  // Replaces the 250. Had one of the ignored keys started typing, the 7 would have been appended
  // and the value would be 2507.
  EXPECT_EQ(field.Press(Key::Char('7')), std::nullopt);
  EXPECT_EQ(field.Press(Key::Extended(scan::Down)), FieldExit{FieldExitKey::Down});
  EXPECT_EQ(field.Value(), 7);
}

}  // namespace
}  // namespace faithedit
