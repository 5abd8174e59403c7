#pragma once
// The one code page 437 to Unicode table. Every byte that reaches the screen is
// shown through it, so no control byte from a save file or a file name is ever
// sent to the terminal as it is.
#include <cstdint>
#include <string>

namespace faithedit {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The UTF-8 form of one code page 437 byte's glyph.
void AppendCp437AsUtf8(std::string& out, std::uint8_t byte);

}  // namespace faithedit
