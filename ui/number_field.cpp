#include "ui/number_field.h"

#include <algorithm>
#include <optional>
#include <string_view>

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

// The exit an extended key makes, if it makes one.
std::optional<FieldExit> ExitOfScan(std::uint8_t scan_code) {
  switch (scan_code) {
    case scan::Left: return FieldExit::Left;
    case scan::Right: return FieldExit::Right;
    case scan::Up: return FieldExit::Up;
    case scan::Down: return FieldExit::Down;
    case scan::PgUp: return FieldExit::PageUp;
    case scan::PgDn: return FieldExit::PageDown;
    default: return std::nullopt;
  }
}

// The text being typed into one field.
struct FieldText {
  int width;
  std::string text;
  int entered_length;
  bool typing_started = false;

  FieldText(std::int64_t value, int field_width)
      : width(field_width),
        text(RightJustify(std::to_string(value), field_width)),
        entered_length(static_cast<int>(std::to_string(value).size())) {}

  void Backspace() {
    typing_started = true;
    --entered_length;
    text = (" " + text).substr(0, static_cast<std::size_t>(width));
    if (text.find_first_not_of(' ') == std::string::npos) {
      text = RightJustify("0", width);
      entered_length = 1;
    }
  }

  void Digit(char digit) {
    if (!typing_started) {
      // The first digit replaces the old value instead of extending it.
      typing_started = true;
      text = RightJustify(std::string(1, digit), width);
      entered_length = 1;
    } else if (text == RightJustify("0", width)) {
      text = RightJustify(std::string(1, digit), width);
    } else if (entered_length < width) {
      text = RightJustify(text + digit, width);
      ++entered_length;
    }
  }

  void ShowBound(std::int32_t bound) {
    const std::string spelled = std::to_string(bound);
    text = RightJustify(spelled, width);
    entered_length = static_cast<int>(spelled.size());
  }
};

template <typename Value>
FieldExit EditField(Screen& screen, int row, int col, Value& value, std::int32_t minimum, std::int32_t maximum,
                    int width) {
  FieldText field(value, width);
  bool cancelled = false;
  bool show = true;
  for (;;) {
    if (show) screen.Print(row, col, field.text, Style::Highlight);
    show = true;
    const Key key = screen.Poll();

    std::optional<FieldExit> exit;
    if (key.IsExtended()) {
      exit = ExitOfScan(key.Code());
      if (!exit) {
        show = false;
        continue;
      }
    } else if (key.IsChar(ch::Esc)) {
      cancelled = true;
      exit = FieldExit::Cancel;
    } else if (key.IsChar(ch::Enter) || key.IsChar('S') || key.IsChar('s')) {
      exit = FieldExit::Save;
    } else if (key.IsChar(ch::Backspace)) {
      field.Backspace();
    } else if (key.Code() >= '0' && key.Code() <= '9') {
      field.Digit(static_cast<char>(key.Code()));
    } else {
      show = false;
    }
    if (!exit) continue;

    const std::int64_t number = SpelledNumber(field.text);
    if (number > maximum || number < minimum) {
      // Show the crossed bound and stay; the next exit key decides the exit.
      field.ShowBound(number > maximum ? maximum : minimum);
      continue;
    }
    if (!cancelled) value = static_cast<Value>(number);
    screen.Print(row, col, RightJustify(std::to_string(value), width));
    if (cancelled && *exit != FieldExit::Cancel) return MarkCancelled(*exit);
    return *exit;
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

std::string RightJustify(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(0, width));
  if (text.size() >= w) return text.substr(text.size() - w);
  return std::string(w - text.size(), ' ') + text;
}

void BlankNumberCell(Screen& screen, int row, int col) { screen.Print(row, std::max(1, col - 6), std::string(6, ' ')); }

}  // namespace faithedit
