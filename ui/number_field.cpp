#include "ui/number_field.h"

#include <algorithm>
#include <string_view>

#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

void PrintRight(Session& s, int row, int col, std::int64_t value, std::int16_t highlight) {
  const std::string text = std::to_string(value);
  const int start = std::max(1, col - static_cast<int>(text.size()));
  if (highlight == 1) {
    PrintHighlighted(s, row, start, text);
  } else {
    PrintAt(s, row, start, text);
  }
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

char ExitCodeOfScan(std::uint8_t scan_code) {
  switch (scan_code) {
    case scan::Left: return 'L';
    case scan::Right: return 'R';
    case scan::Up: return 'U';
    case scan::Down: return 'D';
    case scan::PgUp: return 'A';
    case scan::PgDn: return 'Z';
    default: return 0;
  }
}

bool IsLoneZero(const std::string& field, int width) { return field == RightJustify("0", width); }

template <typename Value>
char EditField(Session& s, int row, int col, Value& value, std::int32_t minimum, std::int32_t maximum,
               int width) {
  s.StatusFlag = 0;
  s.FieldExitCode.clear();
  bool typing_started = false;
  std::string field = RightJustify(std::to_string(value), width);
  int entered_length = static_cast<int>(std::to_string(value).size());
  char code = 0;

  bool show = true;
  for (;;) {
    if (show) PrintHighlighted(s, row, col, field);
    show = true;
    const Key key = PollKey(s);

    bool leave = false;
    if (key.IsExtended()) {
      code = ExitCodeOfScan(key.Code());
      if (code == 0) {
        show = false;
        continue;
      }
      leave = true;
    } else if (key.IsChar(ch::Esc)) {
      s.StatusFlag = 1;
      code = 'X';
      leave = true;
    } else if (key.IsChar(ch::Enter) || key.IsChar('S') || key.IsChar('s')) {
      code = 'S';
      leave = true;
    } else if (key.IsChar(ch::Backspace)) {
      typing_started = true;
      --entered_length;
      field = (" " + field).substr(0, static_cast<std::size_t>(width));
      if (field.find_first_not_of(' ') == std::string::npos) {
        field = RightJustify("0", width);
        entered_length = 1;
      }
    } else if (key.Code() >= '0' && key.Code() <= '9') {
      const std::string digit(1, static_cast<char>(key.Code()));
      if (!typing_started) {
        // The first digit replaces the old value instead of extending it.
        typing_started = true;
        field = RightJustify(digit, width);
        entered_length = 1;
      } else if (IsLoneZero(field, width)) {
        field = RightJustify(digit, width);
      } else if (entered_length < width) {
        field = RightJustify(field + digit, width);
        ++entered_length;
      }
    } else {
      show = false;
      continue;
    }
    if (!leave) continue;

    const std::int64_t number = SpelledNumber(field);
    if (number > maximum || number < minimum) {
      // Show the crossed bound and stay; the next exit key decides the code.
      const std::string bound = std::to_string(number > maximum ? maximum : minimum);
      field = RightJustify(bound, width);
      entered_length = static_cast<int>(bound.size());
      continue;
    }
    if (s.StatusFlag != 1) value = static_cast<Value>(number);
    PrintAt(s, row, col, RightJustify(std::to_string(value), width));
    s.FieldExitCode = std::string(1, code);
    return code;
  }
}

}  // namespace

void PrintIntegerRight(Session& s, int row, int col, std::int16_t value, std::int16_t highlight) {
  PrintRight(s, row, col, value, highlight);
}

void PrintLongRight(Session& s, int row, int col, std::int32_t value, std::int16_t highlight) {
  PrintRight(s, row, col, value, highlight);
}

char EditIntegerField(Session& s, int row, int col, std::int16_t& value, std::int32_t minimum,
                      std::int32_t maximum, int width) {
  return EditField(s, row, col, value, minimum, maximum, width);
}

char EditLongField(Session& s, int row, int col, std::int32_t& value, std::int32_t minimum,
                   std::int32_t maximum, int width) {
  return EditField(s, row, col, value, minimum, maximum, width);
}

std::string RightJustify(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(0, width));
  if (text.size() >= w) return text.substr(text.size() - w);
  return std::string(w - text.size(), ' ') + text;
}

void BlankNumberCell(Session& s, int row, int col) { PrintAt(s, row, std::max(1, col - 6), std::string(6, ' ')); }

}  // namespace faithedit
