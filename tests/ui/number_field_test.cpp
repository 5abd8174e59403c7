#include "ui/number_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "ui/key.h"
#include "ui/terminal.h"

namespace faithedit {
namespace {

using testing::Cells;
using testing::ParseKeys;

constexpr int kRow = 12;
constexpr int kCol = 40;

bool AllColoured(const Grid& grid, int row, int col, int count, int fg) {
  for (int c = col; c < col + count; ++c) {
    if (grid.At(row, c).fg != fg) return false;
  }
  return true;
}

TEST(NumberPrinterTest, ValueEndsLeftOfTheColumn) {
  ScriptedTerminal term;
  Session s(term);
  PrintIntegerRight(s, 5, 50, 123, 0);
  EXPECT_EQ(Cells(s.grid, 5, 46, 5), " 123 ");
  EXPECT_TRUE(AllColoured(s.grid, 5, 47, 3, 7));

  PrintIntegerRight(s, 6, 50, -5, 0);
  EXPECT_EQ(Cells(s.grid, 6, 47, 4), " -5 ");

  PrintLongRight(s, 7, 3, 123456, 0);
  EXPECT_EQ(Cells(s.grid, 7, 1, 7), "123456 ");

  PrintLongRight(s, 8, 30, -2000000000, 0);
  EXPECT_EQ(Cells(s.grid, 8, 18, 13), " -2000000000 ");
}

TEST(NumberPrinterTest, OnlyHighlightOneUsesTheHighlightColour) {
  struct Case {
    std::int16_t highlight;
    int fg;
  };
  for (const Case c : {Case{1, 11}, Case{0, 7}, Case{2, 7}, Case{-1, 7}}) {
    ScriptedTerminal term;
    Session s(term);
    PrintIntegerRight(s, 5, 50, 123, c.highlight);
    PrintLongRight(s, 6, 50, 123, c.highlight);
    EXPECT_TRUE(AllColoured(s.grid, 5, 47, 3, c.fg)) << "highlight " << c.highlight;
    EXPECT_TRUE(AllColoured(s.grid, 6, 47, 3, c.fg)) << "highlight " << c.highlight;
    EXPECT_EQ(s.fg, 7) << "normal colours afterwards, highlight " << c.highlight;
  }
}

TEST(RightJustifyTest, PadsOrKeepsTheLastCharacters) {
  EXPECT_EQ(RightJustify("250", 5), "  250");
  EXPECT_EQ(RightJustify("12345", 5), "12345");
  EXPECT_EQ(RightJustify("-25536", 5), "25536");
  EXPECT_EQ(RightJustify("0", 1), "0");
}

enum class Editors { Both, IntegerOnly, LongOnly };

struct EditCase {
  const char* name;
  std::int32_t start;
  std::int32_t minimum;
  std::int32_t maximum;
  int width;
  const char* keys;
  // Whether the call returns; otherwise it is still editing when the keys run
  // out, with the field highlighted and the value untouched.
  bool leaves;
  const char* field;
  char code;
  std::int32_t stored;
  std::int16_t status;
  Editors editors = Editors::Both;
};

const EditCase kEditCases[] = {
    {"typed digits replace the value", 250, 0, 32000, 5, "75{Enter}", true, "   75", 'S', 75, 0},
    {"backspace drops the last digit", 250, 0, 32000, 5, "{Bs}{Enter}", true, "   25", 'S', 25, 0},
    {"backspace twice", 250, 0, 32000, 5, "{Bs}{Bs}{Enter}", true, "    2", 'S', 2, 0},
    {"backspace to a lone zero", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}{Enter}", true, "    0", 'S', 0, 0},
    {"the field never turns blank", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}{Bs}{Bs}{Enter}", true, "    0", 'S', 0,
     0},
    {"a digit replaces the lone zero", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}{Bs}4{Enter}", true, "    4", 'S', 4, 0},
    {"digits after the lone zero append", 250, 0, 32000, 5, "{Bs}{Bs}{Bs}46{Enter}", true, "   46", 'S', 46, 0},
    {"backspace starts typing, so a digit appends", 250, 0, 32000, 5, "{Bs}3{Enter}", true, "  253", 'S', 253,
     0},
    {"above the maximum shows it and stays", 250, 0, 32000, 5, "99999{Enter}", false, "32000", 0, 250, 0},
    {"the maximum shown is then accepted", 250, 0, 32000, 5, "99999{Enter}{Enter}", true, "32000", 'S', 32000,
     0},
    {"no digit fits after the maximum", 250, 0, 32000, 5, "99999{Enter}1{Enter}", true, "32000", 'S', 32000, 0},
    {"a sixth digit is ignored", 250, 0, 32000, 5, "123456{Enter}", true, "12345", 'S', 12345, 0},
    {"the minimum shown counts as its own length", 250, 100, 32000, 5, "5{Enter}789{Enter}", true, "10078", 'S',
     10078, 0},
    {"below the minimum shows a lone zero", -5, 0, 32000, 5, "{Enter}", false, "    0", 0, -5, 0},
    {"the next exit leaves with the minimum", -5, 0, 32000, 5, "{Up}{Down}", true, "    0", 'D', 0, 0},
    {"a negative start shows as it is", -5, -10, 10, 5, "{Right}", true, "   -5", 'R', -5, 0},
    {"width one", 7, 0, 9, 1, "{Bs}5{Enter}", true, "5", 'S', 5, 0},
    {"Esc in range keeps the old value", 250, 0, 32000, 5, "12{Esc}", true, "  250", 'X', 250, 1},
    {"Esc out of range shows the bound and stays", 250, 0, 32000, 5, "99999{Esc}", false, "32000", 0, 250, 1},
    {"after Esc the next exit stores nothing", 250, 0, 32000, 5, "99999{Esc}{Up}", true, "  250", 'U', 250, 1},
    {"ignored keys change nothing", 250, 0, 32000, 5, "aXl-+{Tab} {F1}{F12}{Home}{Del}{Enter}", true, "  250",
     'S', 250, 0},
    {"ignored keys do not start typing", 250, 0, 32000, 5, "x{F1}7{Enter}", true, "    7", 'S', 7, 0},
    {"Left", 250, 0, 32000, 5, "{Left}", true, "  250", 'L', 250, 0},
    {"Right", 250, 0, 32000, 5, "{Right}", true, "  250", 'R', 250, 0},
    {"Up", 250, 0, 32000, 5, "{Up}", true, "  250", 'U', 250, 0},
    {"Down", 250, 0, 32000, 5, "{Down}", true, "  250", 'D', 250, 0},
    {"PgUp", 250, 0, 32000, 5, "{PgUp}", true, "  250", 'A', 250, 0},
    {"PgDn", 250, 0, 32000, 5, "{PgDn}", true, "  250", 'Z', 250, 0},
    {"Enter", 250, 0, 32000, 5, "{Enter}", true, "  250", 'S', 250, 0},
    {"S", 250, 0, 32000, 5, "S", true, "  250", 'S', 250, 0},
    {"s", 250, 0, 32000, 5, "s", true, "  250", 'S', 250, 0},
    {"Esc", 250, 0, 32000, 5, "{Esc}", true, "  250", 'X', 250, 1},
    {"a 16-bit value wider than the field loses its sign", -25536, 0, 32000, 5, "{Enter}", true, "25536", 'S',
     25536, 0, Editors::IntegerOnly},
    {"Esc keeps the 16-bit value under its cut text", -25536, -32768, 32767, 5, "{Esc}", true, "25536", 'X',
     -25536, 1, Editors::IntegerOnly},
    {"a 32-bit value keeps its width", 40000, 0, 99999, 5, "{Up}", true, "40000", 'U', 40000, 0,
     Editors::LongOnly},
    {"a 32-bit value wider than the field is cut", 123456, 0, 99999, 5, "{Enter}", true, "23456", 'S', 23456, 0,
     Editors::LongOnly},
};

struct Outcome {
  bool left = false;
  char returned = 0;
  std::int32_t value = 0;
};

void CheckCase(const EditCase& c, Session& s, const Outcome& out) {
  const int expected_fg = c.leaves ? 7 : 11;
  EXPECT_EQ(out.left, c.leaves);
  EXPECT_EQ(Cells(s.grid, kRow, kCol, c.width), c.field);
  EXPECT_TRUE(AllColoured(s.grid, kRow, kCol, c.width, expected_fg)) << "field colour should be " << expected_fg;
  EXPECT_EQ(s.grid.At(kRow, kCol - 1).ch, ' ') << "left of the field";
  EXPECT_EQ(s.grid.At(kRow, kCol + c.width).ch, ' ') << "right of the field";
  EXPECT_EQ(out.value, c.stored);
  EXPECT_EQ(s.StatusFlag, c.status);
  if (c.leaves) {
    EXPECT_EQ(out.returned, c.code);
    EXPECT_EQ(s.FieldExitCode, std::string(1, c.code));
  }
}

TEST(EditIntegerFieldTest, KeySequences) {
  for (const EditCase& c : kEditCases) {
    if (c.editors == Editors::LongOnly) continue;
    SCOPED_TRACE(::testing::Message() << c.name << ": keys " << c.keys);
    ScriptedTerminal term(ParseKeys(c.keys));
    Session s(term);
    s.StatusFlag = 1;  // left over from an earlier screen
    std::int16_t value = static_cast<std::int16_t>(c.start);
    Outcome out;
    try {
      out.returned = EditIntegerField(s, kRow, kCol, value, c.minimum, c.maximum, c.width);
      out.left = true;
    } catch (const KeysExhausted&) {
    }
    out.value = value;
    CheckCase(c, s, out);
  }
}

TEST(EditLongFieldTest, KeySequences) {
  for (const EditCase& c : kEditCases) {
    if (c.editors == Editors::IntegerOnly) continue;
    SCOPED_TRACE(::testing::Message() << c.name << ": keys " << c.keys);
    ScriptedTerminal term(ParseKeys(c.keys));
    Session s(term);
    s.StatusFlag = 1;
    std::int32_t value = c.start;
    Outcome out;
    try {
      out.returned = EditLongField(s, kRow, kCol, value, c.minimum, c.maximum, c.width);
      out.left = true;
    } catch (const KeysExhausted&) {
    }
    out.value = value;
    CheckCase(c, s, out);
  }
}

// Marks the field after every key it hands out, so the next wait shows whether
// the editor printed the field again in between.
class MarkingTerminal : public Terminal {
 public:
  MarkingTerminal(std::deque<Key> keys, int width) : keys_(std::move(keys)), width_(width) {}
  void Attach(Grid& grid) { grid_ = &grid; }
  void Show(const Grid&) override {}
  Key ReadKey(const Grid&) override {
    if (keys_.empty()) throw KeysExhausted();
    seen.push_back(Cells(*grid_, kRow, kCol, width_));
    for (int c = kCol; c < kCol + width_; ++c) grid_->At(kRow, c).ch = '#';
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  std::vector<std::string> seen;

 private:
  std::deque<Key> keys_;
  int width_;
  Grid* grid_ = nullptr;
};

TEST(EditIntegerFieldTest, IgnoredKeysAreNotRedisplayed) {
  MarkingTerminal term(ParseKeys("a{Tab}-{F1}7{Down}"), 5);
  Session s(term);
  term.Attach(s.grid);
  std::int16_t value = 250;
  EXPECT_EQ(EditIntegerField(s, kRow, kCol, value, 0, 32000, 5), 'D');
  const std::vector<std::string> expected = {"  250", "#####", "#####", "#####", "#####", "    7"};
  EXPECT_EQ(term.seen, expected);
  EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace faithedit
