#pragma once
// The code page 437 table as the screen uses it. Every byte that reaches the
// screen is shown through it, so no control byte from a save file or a file
// name is ever sent to the terminal as it is.
#include <cstdint>
#include <string>

#include "ui/code_page.h"

namespace faithedit {

// The terminal's own line-drawing pieces. It has one kind of line, so the
// double lines of the frame and the single ones both come out as it.
enum class LinePiece : std::uint8_t {
  None,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  Horizontal,
  Vertical,
  LeftTee,  // a vertical line with a branch to the right
  RightTee,
  TopTee,  // a horizontal line with a branch downwards
  BottomTee,
  Cross,
};

// A glyph as a terminal without Unicode shows it: a line piece, or the ASCII
// character most like it.
struct AsciiGlyph {
  // Always printable ASCII (a space for the blank glyphs); for a line piece,
  // what stands in for it where the terminal has no line drawing.
  char look_alike;
  LinePiece line;
};

// The same table seen through ASCII, for painting only: the glyph of the
// byte, never the byte itself.
AsciiGlyph Cp437ToAscii(std::uint8_t byte);
// The UTF-8 form of one code page 437 byte's glyph.
void AppendCp437AsUtf8(std::string& out, std::uint8_t byte);

}  // namespace faithedit
