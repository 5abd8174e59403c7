#include "ui/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/terminal.h"

namespace faithedit {
namespace {

// Every glyph the table shows above 7 bits comes back to its own byte, so a
// name keeps the letters the code page has.
TEST(Cp437, EveryGlyphAbove7BitsIsFoundAgain) {
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << std::hex << byte;
  EXPECT_EQ(Cp437FromUnicode(U'A'), 'A');
  EXPECT_EQ(Cp437FromUnicode(0x1B), 0x1B) << "a control code stays itself, for the screen to show as its glyph";
  EXPECT_EQ(Cp437FromUnicode(U'\u263A'), std::nullopt) << "only below 0x80 is a code its own byte";
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);
}

TEST(Cp437, Utf8IsConvertedAndAnythingElseRefused) {
  struct Case {
    const char* name;
    std::string utf8;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"ASCII", "GAME1.SAV", "GAME1.SAV"},
      {"empty", "", ""},
      {"letters the code page has", "Spielstand f\xC3\xBCr J\xC3\xB6rg \xC3\xA9t\xC3\xA9.SAV",
       "Spielstand f\x81r J\x94rg \x82t\x82.SAV"},
      {"letters it lacks, of two, three and four bytes", "\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80.SAV", "???.SAV"},
      {"control codes", "\x1B[2J\x07", "\x1B[2J\x07"},
      {"Latin-1", "\xE9t\xE9.SAV", std::nullopt},
      {"cut short", "f\xC3", std::nullopt},
      {"a lone continuation byte", "a\x80" "b", std::nullopt},
      {"overlong", "\xC0\xAF", std::nullopt},
      {"a surrogate", "\xED\xA0\x80", std::nullopt},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"valid but for one byte", "f\xC3\xBCr\xFF", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437FromUtf8(c.utf8), c.shown) << c.name;
}

// A UTF-8 name in code page 437, as on Windows; any other as its bytes. U+00E9
// is 0x82 in code page 437; U+0416 and U+20AC are not in it, nor is U+1F600,
// which UTF-16 holds in two units but is one character.
TEST(Cp437, NamesAreShownInTheirOwnLettersOrAsTheirBytes) {
  EXPECT_EQ(DisplayName("/x/f\xC3\xBCr J\xC3\xB6rg\xE2\x82\xAC.SAV"), "/x/f\x81r J\x94rg?.SAV");
  EXPECT_EQ(DisplayName("/x/\xE9t\xE9.SAV"), "/x/\xE9t\xE9.SAV");
  EXPECT_EQ(DisplayName("C:\\SAVEGAME\\\xC3\xA9t\xC3\xA9.SAV"), "C:\\SAVEGAME\\\x82t\x82.SAV");
  EXPECT_EQ(DisplayName("\xD0\x96\xE2\x82\xAC.SAV"), "??.SAV");
  EXPECT_EQ(DisplayName("\xF0\x9F\x98\x80.SAV"), "?.SAV");
}

// What both terminal backends make of a typed character.
TEST(Cp437, ATypedCharacterIsTheKeyOfItsGlyphsByte) {
  const Key unmapped = Key::Extended(scan::Unmapped);
  struct Case {
    char32_t typed;
    Key key;
  } cases[] = {
      {U'a', Key::Char('a')},
      {U'~', Key::Char('~')},
      {0x01, Key::Char(0x01)},  // Ctrl-A, as typed
      {0x1B, Key::Char(ch::Esc)},
      {0x7F, Key::Char(ch::Backspace)},
      {U'\u00E9', Key::Char(0x82)},
      {U'\u2591', Key::Char(0xB0)},
      {U'\u00A0', Key::Char(0xFF)},
      {U'\u263A', unmapped},  // the glyph of 0x01, which is typed as Ctrl-A
      {U'\u20AC', unmapped},
      {0xD800, unmapped},      // half of a character beyond 16 bits
      {0xFFFFFFFF, unmapped},  // WEOF: a byte the terminal's character set lacks
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOfCharacter(c.typed), c.key) << std::hex << static_cast<std::uint32_t>(c.typed);
}

}  // namespace
}  // namespace faithedit
