/*
 * Turns a typed character into a key, testing for DEL before the code page lookup so that it
 * becomes Backspace.
 */
#include "ui/terminal.h"

#include <optional>

#include "ui/code_page.h"

namespace faithedit {

Key KeyOfCharacter(char32_t code_point) {
  constexpr char32_t kDelete = 0x7F;
  if (code_point == kDelete) return Key::Char(ch::Backspace);
  const std::optional<std::uint8_t> byte = Cp437FromUnicode(code_point);
  return byte ? Key::Char(*byte) : Key::Extended(scan::Unmapped);
}

}  // namespace faithedit
