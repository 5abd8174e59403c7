#pragma once
// A key as the screens see it: an ordinary character, or an extended key
// (a zero byte followed by its scan code on the console). Keeping the two
// kinds apart means an arrow can never be mistaken for a letter.
#include <cstdint>

namespace faithedit {

class Key {
 public:
  static constexpr Key Char(std::uint8_t c) { return Key(false, c); }
  static constexpr Key Extended(std::uint8_t scan) { return Key(true, scan); }

  constexpr bool IsExtended() const { return extended_; }
  // The character of an ordinary key, or the scan code of an extended one.
  constexpr std::uint8_t Code() const { return code_; }
  constexpr bool IsChar(std::uint8_t c) const { return !extended_ && code_ == c; }
  constexpr bool IsScan(std::uint8_t scan) const { return extended_ && code_ == scan; }

  friend constexpr bool operator==(Key, Key) = default;

 private:
  constexpr Key(bool extended, std::uint8_t code) : extended_(extended), code_(code) {}
  bool extended_;
  std::uint8_t code_;
};

namespace scan {
// A key the terminal has and the console had no code for (Shift-Tab, a
// character outside code page 437): it continues "Press any key" and no
// screen does anything else with it.
inline constexpr std::uint8_t Unmapped = 0;
inline constexpr std::uint8_t F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
}  // namespace scan

namespace ch {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;
}  // namespace ch

}  // namespace faithedit
