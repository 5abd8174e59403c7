#include "ui/number_field.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/key.h"

namespace faithedit {
namespace {

void PrintRight(Screen& screen, int row, int col, std::int64_t value, Style style) {
  const std::string text = std::to_string(value);
  screen.Print(row, std::max(1, col - static_cast<int>(text.size())), text, style);
}

// The number the field text spells: blanks skipped, an optional "-", then
// digits; no digit spells 0. The magnitude is capped just past the 32-bit range,
// since any such number is already outside every pair of bounds, so a long
// field cannot overflow.
std::int64_t SpelledNumber(std::string_view text) {
  constexpr std::int64_t kCap = std::int64_t{1} << 32;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
  }
  return negative ? -magnitude : magnitude;
}

// The exit key an extended key makes, if it makes one.
std::optional<FieldKey> ExitOfScan(std::uint8_t scan_code) {
  switch (scan_code) {
    case scan::Left: return FieldKey::Left;
    case scan::Right: return FieldKey::Right;
    case scan::Up: return FieldKey::Up;
    case scan::Down: return FieldKey::Down;
    case scan::PgUp: return FieldKey::PageUp;
    case scan::PgDn: return FieldKey::PageDown;
    default: return std::nullopt;
  }
}

// The value's text right-aligned in width columns, or the whole text when it is
// wider.
std::string FieldText(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(0, width));
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

// What is being typed into one field: the value's whole text at first, then
// what the user types, never more digits than the field is wide.
struct FieldEntry {
  int width;
  std::string entered;
  bool typing_started = false;

  FieldEntry(std::int64_t value, int field_width) : width(field_width), entered(std::to_string(value)) {}

  std::string Text() const { return FieldText(entered, width); }

  void Backspace() {
    typing_started = true;
    entered.pop_back();
    if (entered.empty()) entered = "0";
  }

  void Digit(char digit) {
    if (!typing_started) {
      // The first digit replaces the old value instead of extending it.
      typing_started = true;
      entered = digit;
    } else if (entered == "0") {
      entered = digit;
    } else if (static_cast<int>(entered.size()) < width) {
      entered += digit;
    }
  }

  void ShowBound(std::int32_t bound) { entered = std::to_string(bound); }
};

// Paints a field's text so that it ends in the field's last column. A text
// wider than the field takes columns left of it; what stood there comes back
// once the text no longer needs them.
class FieldPainter {
 public:
  FieldPainter(Screen& screen, int row, int col, int width)
      : screen_(screen), row_(row), col_(col), end_(col + width), first_taken_(col) {}

  void Show(const std::string& text, Style style) {
    const int start = end_ - static_cast<int>(text.size());
    const int first = std::max(1, start);
    while (first_taken_ > first) taken_.push_back(screen_.grid().At(row_, --first_taken_));
    for (int c = first_taken_; c < first; ++c) GiveBack(c);
    screen_.Print(row_, start, text, style);
  }

 private:
  void GiveBack(int c) {
    const Cell& cell = taken_[static_cast<std::size_t>(col_ - 1 - c)];
    const Style style = cell.fg == kHighlightColors.fg ? Style::Highlight : Style::Normal;
    screen_.Print(row_, c, std::string(1, static_cast<char>(cell.ch)), style);
  }

  Screen& screen_;
  int row_;
  int col_;
  int end_;
  int first_taken_;
  std::vector<Cell> taken_;  // [col_ - 1 - c]: what stood in column c
};

template <typename Value>
FieldExit EditField(Screen& screen, int row, int col, Value& value, std::int32_t minimum, std::int32_t maximum,
                    int width) {
  FieldEntry field(value, width);
  FieldPainter painter(screen, row, col, width);
  bool esc_pressed = false;
  bool show = true;
  for (;;) {
    if (show) painter.Show(field.Text(), Style::Highlight);
    show = true;
    const Key key = screen.Poll();

    std::optional<FieldKey> exit;
    if (key.IsExtended()) {
      exit = ExitOfScan(key.Code());
      if (!exit) {
        show = false;
        continue;
      }
    } else if (key.IsChar(ch::Esc)) {
      esc_pressed = true;
      exit = FieldKey::Esc;
    } else if (key.IsChar(ch::Enter) || key.IsChar('S') || key.IsChar('s')) {
      exit = FieldKey::Save;
    } else if (key.IsChar(ch::Backspace)) {
      field.Backspace();
    } else if (key.Code() >= '0' && key.Code() <= '9') {
      field.Digit(static_cast<char>(key.Code()));
    } else {
      show = false;
    }
    if (!exit) continue;

    // A value read from the file is held to the bounds as a typed one is,
    // whether or not the user typed.
    const std::int64_t number = SpelledNumber(field.entered);
    if (number > maximum || number < minimum) {
      // Show the crossed bound and stay; the next exit key decides the exit.
      field.ShowBound(number > maximum ? maximum : minimum);
      continue;
    }
    if (!esc_pressed) value = static_cast<Value>(number);
    painter.Show(FieldText(std::to_string(value), width), Style::Normal);
    return {*exit, esc_pressed};
  }
}

}  // namespace

void PrintIntegerRight(Screen& screen, int row, int col, std::int16_t value, Style style) {
  PrintRight(screen, row, col, value, style);
}

void PrintLongRight(Screen& screen, int row, int col, std::int32_t value, Style style) {
  PrintRight(screen, row, col, value, style);
}

FieldExit EditIntegerField(Screen& screen, int row, int col, std::int16_t& value, std::int32_t minimum,
                           std::int32_t maximum, int width) {
  return EditField(screen, row, col, value, minimum, maximum, width);
}

FieldExit EditLongField(Screen& screen, int row, int col, std::int32_t& value, std::int32_t minimum,
                        std::int32_t maximum, int width) {
  return EditField(screen, row, col, value, minimum, maximum, width);
}

}  // namespace faithedit
