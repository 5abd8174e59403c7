#pragma once
// The one code page 437 table, in both directions: the screen shows every
// byte through it, and a name the system gives in Unicode is shown in it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace faithedit {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is code_point: below U+0080 the byte of the same
// value, as the system's own code page 437 maps it; none for a character the
// code page lacks.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t code_point);
// text, valid UTF-8, in code page 437, "?" standing for each character it
// lacks; none when text is not UTF-8.
std::optional<std::string> Cp437FromUtf8(std::string_view text);
// A file name or path as the screen shows it, in code page 437: a name in
// UTF-8 (as every name is on Windows) converted, with "?" for a character
// that code page lacks; any other name's bytes as they are.
std::string DisplayName(const std::string& name);

}  // namespace faithedit
