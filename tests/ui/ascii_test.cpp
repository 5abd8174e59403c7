/*
 * Checks how Cp437ToAscii turns a byte of code page 437 into a printable look-alike and, for box
 * drawing, a line piece. Loops over the byte range hold the general rules, with Cp437ToUnicode
 * telling which bytes are box drawing, and tables pin the results for chosen bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/cp437.h"

namespace faithedit {
namespace {

// Where char is signed, values from 0x80 up are negative and fail the first comparison, so they
// are refused as well.
bool Printable(char c) { return c >= ' ' && c <= '~'; }

// This is Unicode's Box Drawing block. Solid and shaded blocks start right above it at U+2580 and
// must not become line pieces.
bool IsBoxDrawing(char32_t glyph) { return glyph >= U'\u2500' && glyph <= U'\u257F'; }

TEST(AsciiView, EveryByteShowsAsPrintableAscii) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int b = 0; b <= 0xFF; ++b) {
    const AsciiGlyph g = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(Printable(g.look_alike)) << std::hex << b << ": " << static_cast<int>(g.look_alike);
  }
}

TEST(AsciiView, AsciiShowsAsItself) {
  for (int b = ' '; b <= '~'; ++b) {
    const AsciiGlyph g = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_EQ(g.look_alike, static_cast<char>(b));
    EXPECT_EQ(g.line, LinePiece::None);
  }
}

TEST(AsciiView, BoxDrawingAndNothingElseIsALinePiece) {
  for (int b = 0; b <= 0xFF; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // Comparing the two conditions catches both a missing line piece and one given to a glyph that
    // is no line.
    EXPECT_EQ(Cp437ToAscii(byte).line != LinePiece::None, IsBoxDrawing(Cp437ToUnicode(byte))) << std::hex << b;
  }
}

TEST(AsciiView, FrameAndSingleLinesAreTheTerminalsLinePieces) {
  struct Case {
    std::uint8_t byte;
    LinePiece line;
    char look_alike;
  };
  // Double and mixed lines share the pieces of single ones: 0xC9, 0xDA and 0xD5 are all UpperLeft.
  // As text, corners, tees and crosses all become '+'.
  const Case cases[] = {
      {0xC9, LinePiece::UpperLeft, '+'},  {0xCD, LinePiece::Horizontal, '-'}, {0xBB, LinePiece::UpperRight, '+'},
      {0xBA, LinePiece::Vertical, '|'},   {0xC8, LinePiece::LowerLeft, '+'},  {0xBC, LinePiece::LowerRight, '+'},
      {0xDA, LinePiece::UpperLeft, '+'},  {0xC4, LinePiece::Horizontal, '-'}, {0xBF, LinePiece::UpperRight, '+'},
      {0xB3, LinePiece::Vertical, '|'},   {0xC0, LinePiece::LowerLeft, '+'},  {0xD9, LinePiece::LowerRight, '+'},
      {0xC3, LinePiece::LeftTee, '+'},    {0xB4, LinePiece::RightTee, '+'},   {0xC2, LinePiece::TopTee, '+'},
      {0xC1, LinePiece::BottomTee, '+'},  {0xC5, LinePiece::Cross, '+'},      {0xCC, LinePiece::LeftTee, '+'},
      {0xB9, LinePiece::RightTee, '+'},   {0xCB, LinePiece::TopTee, '+'},     {0xCA, LinePiece::BottomTee, '+'},
      {0xCE, LinePiece::Cross, '+'},      {0xD5, LinePiece::UpperLeft, '+'},  {0xB7, LinePiece::UpperRight, '+'},
      {0xD3, LinePiece::LowerLeft, '+'},  {0xBE, LinePiece::LowerRight, '+'}, {0xD8, LinePiece::Cross, '+'},
  };
  for (const Case& c : cases) {
    const AsciiGlyph g = Cp437ToAscii(c.byte);
    EXPECT_EQ(g.line, c.line) << std::hex << static_cast<int>(c.byte);
    EXPECT_EQ(g.look_alike, c.look_alike) << std::hex << static_cast<int>(c.byte);
  }
}

TEST(AsciiView, GlyphsShowAsTheirLookAlikes) {
  struct Case {
    std::uint8_t byte;
    char look_alike;
  };
  // Several glyphs may share one character, as the shades and blocks share '#', so the byte cannot
  // be recovered from what is shown.
  const Case cases[] = {
      {0x82, 'e'}, {0x8E, 'A'}, {0x80, 'C'}, {0x94, 'o'}, {0x9A, 'U'}, {0xA4, 'n'}, {0x91, 'a'}, {0x92, 'A'},
      {0xE1, 's'}, {0xAE, '<'}, {0xAF, '>'}, {0xF8, 'o'}, {0x9C, 'L'}, {0xF1, '+'}, {0xAD, '!'}, {0xA8, '?'},
      {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDC, '#'}, {0xDF, '#'}, {0xFE, '#'}, {0x01, 'o'},
      {0x03, 'v'}, {0x07, '*'}, {0x0E, 'd'}, {0x10, '>'}, {0x18, '^'}, {0x1B, '<'}, {0x1A, '>'}, {0x7F, '^'},
      {0x00, ' '}, {0xFF, ' '},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp437ToAscii(c.byte).look_alike, c.look_alike) << std::hex << static_cast<int>(c.byte);
}

TEST(AsciiView, OnlyTheBlankGlyphsAreBlankAndOnlyQuestionMarksAreQuestionMarks) {
  // A glyph missing from the look-alikes would show as "?"; the inverted
  // question mark is the one glyph that rightly does.
  for (int b = 0; b <= 0xFF; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char shown = Cp437ToAscii(byte).look_alike;
    EXPECT_EQ(shown == '?', byte == '?' || byte == 0xA8) << std::hex << b;
    // Any other glyph shown as a space would vanish from the screen without a trace.
    EXPECT_EQ(shown == ' ', byte == 0x00 || byte == ' ' || byte == 0xFF) << std::hex << b;
  }
}

}  // namespace
}  // namespace faithedit
