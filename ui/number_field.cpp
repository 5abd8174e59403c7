#include "ui/number_field.h"

#include <algorithm>
#include <string_view>

namespace faithedit {
namespace {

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
std::optional<FieldExitKey> ExitOfScan(std::uint8_t scan_code) {
  switch (scan_code) {
    case scan::Left: return FieldExitKey::Left;
    case scan::Right: return FieldExitKey::Right;
    case scan::Up: return FieldExitKey::Up;
    case scan::Down: return FieldExitKey::Down;
    case scan::PgUp: return FieldExitKey::PageUp;
    case scan::PgDn: return FieldExitKey::PageDown;
    default: return std::nullopt;
  }
}

}  // namespace

void PrintRight(Grid& grid, int row, int col, std::int64_t value, Style style) {
  const std::string text = std::to_string(value);
  grid.Print(row, std::max(1, col - static_cast<int>(text.size())), text, style);
}

NumberField::NumberField(const FieldPlace& place, std::int32_t value)
    : place_(place), value_(value), entered_(std::to_string(value)) {}

std::optional<FieldExit> NumberField::Press(Key key) {
  std::optional<FieldExitKey> exit;
  if (key.IsExtended()) {
    exit = ExitOfScan(key.Code());
  } else if (key.IsChar(ch::Esc)) {
    esc_pressed_ = true;
    exit = FieldExitKey::Esc;
  } else if (key.IsChar(ch::Enter) || key.IsChar('S') || key.IsChar('s')) {
    exit = FieldExitKey::Save;
  } else if (key.IsChar(ch::Backspace)) {
    typing_started_ = true;
    entered_.pop_back();
    if (entered_.empty()) entered_ = "0";
  } else if (key.Code() >= '0' && key.Code() <= '9') {
    const char digit = static_cast<char>(key.Code());
    if (!typing_started_ || entered_ == "0") {
      // The first digit replaces the old value instead of extending it.
      typing_started_ = true;
      entered_ = digit;
    } else if (static_cast<int>(entered_.size()) < place_.width) {
      entered_ += digit;
    }
  }
  if (!exit) return std::nullopt;

  // A value read from the file is held to the bounds as a typed one is,
  // whether or not the user typed.
  const std::int64_t number = SpelledNumber(entered_);
  if (number > place_.maximum || number < place_.minimum) {
    // Show the crossed bound and stay; the next exit key decides the exit.
    entered_ = std::to_string(number > place_.maximum ? place_.maximum : place_.minimum);
    return std::nullopt;
  }
  if (!esc_pressed_) value_ = static_cast<std::int32_t>(number);
  return FieldExit{*exit, esc_pressed_};
}

void NumberField::Draw(Grid& grid) const {
  const int blanks = place_.width - static_cast<int>(entered_.size());
  const std::string text = blanks > 0 ? std::string(blanks, ' ') + entered_ : entered_;
  grid.Print(place_.row, place_.col + place_.width - static_cast<int>(text.size()), text, Style::Highlight);
}

}  // namespace faithedit
