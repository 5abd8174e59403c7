// The terminal of the web build, the page: paints the grid's changed cells
// into the page's 80x25 cells and turns the page's key presses into the
// program's key form. The only code that talks to the page, through
// Module.faitheditPage, which ui/web/page.js hands over.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/code_page.h"
#include "ui/terminal.h"

// Paints count cells, each three numbers: the cell's place counted from 0 row
// after row, its glyph's code point, and its colours, the background's
// number times 16 plus the foreground's.
EM_JS(void, faithedit_paint, (const std::uint32_t* cells, int count),
      { Module.faitheditPage.Paint(HEAPU32.subarray(cells >> 2, (cells >> 2) + 3 * count)); });
// Hands over every glyph the grid can show, for the page to see that its
// font has each at the width of a cell.
EM_JS(void, faithedit_check_glyphs, (const std::uint32_t* glyphs, int count),
      { Module.faitheditPage.CheckGlyphs(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + count)); });
// Waits for the next key pressed on the page: its character's code point, or
// 0 with the key's name written to name, plus the modifiers held times 2^21.
EM_ASYNC_JS(int, faithedit_next_key, (char* name, int size), {
  const key = await Module.faitheditPage.NextKey();
  const characters = [...key.key];
  const modifiers = (key.ctrlKey ? 1 : 0) | (key.altKey ? 2 : 0) | (key.shiftKey ? 4 : 0);
  const code_point = characters.length === 1 ? key.key.codePointAt(0) : 0;
  if (code_point === 0) stringToUTF8(key.key, name, size);
  return code_point + modifiers * 0x200000;
});

namespace faithedit {
namespace {

constexpr int kCtrl = 1, kAlt = 2, kShift = 4;

// A key the page names, by the name it gives.
struct NamedKey {
  std::string_view name;
  Key key;
};
constexpr Key F(int n) {
  return Key::Extended(static_cast<std::uint8_t>(n <= 10 ? scan::F1 + n - 1 : scan::F11 + n - 11));
}
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", Key::Extended(scan::Up)},     {"ArrowDown", Key::Extended(scan::Down)},
    {"ArrowLeft", Key::Extended(scan::Left)}, {"ArrowRight", Key::Extended(scan::Right)},
    {"PageUp", Key::Extended(scan::PgUp)},    {"PageDown", Key::Extended(scan::PgDn)},
    {"Home", Key::Extended(scan::Home)},      {"End", Key::Extended(scan::End)},
    {"Insert", Key::Extended(scan::Ins)},     {"Delete", Key::Extended(scan::Del)},
    {"F1", F(1)},                             {"F2", F(2)},
    {"F3", F(3)},                             {"F4", F(4)},
    {"F5", F(5)},                             {"F6", F(6)},
    {"F7", F(7)},                             {"F8", F(8)},
    {"F9", F(9)},                             {"F10", F(10)},
    {"F11", F(11)},                           {"F12", F(12)},
    {"Enter", Key::Char(ch::Enter)},          {"Escape", Key::Char(ch::Esc)},
    {"Backspace", Key::Char(ch::Backspace)},  {"Tab", Key::Char('\t')},
};

// The program's key for a key of the page, as the console made it: Ctrl with
// a letter its control character, Alt with any key and Shift or Ctrl with an
// extended key or Tab keys of their own that no screen has; AltGr, Ctrl with
// Alt, types characters.
Key KeyOf(int pressed, std::string_view name) {
  const char32_t code_point = pressed & 0x1FFFFF;
  const int held = pressed >> 21;
  const bool alt_gr = (held & kCtrl) && (held & kAlt);
  if ((held & kAlt) && !alt_gr) return Key::Extended(scan::Unmapped);
  if (code_point != 0) {
    const bool letter = (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z');
    if ((held & kCtrl) && !alt_gr) return letter ? Key::Char(code_point & 0x1F) : Key::Extended(scan::Unmapped);
    return KeyOfCharacter(code_point);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name != name) continue;
    const bool shifted = (held & (kCtrl | kShift)) != 0;
    if (shifted && (named.key.IsExtended() || named.key.IsChar('\t'))) return Key::Extended(scan::Unmapped);
    return named.key;
  }
  return Key::Extended(scan::Unmapped);
}

class PageTerminal : public Terminal {
 public:
  void Show(const Grid& grid) override { Paint(grid); }
  Key ReadKey(const Grid& grid) override;

 private:
  void Paint(const Grid& grid);

  // The cells as the page shows them, once painted.
  std::optional<Grid> painted_;
};

void PageTerminal::Paint(const Grid& grid) {
  std::vector<std::uint32_t> changed;
  for (int row = 1; row <= Grid::kRows; ++row) {
    for (int col = 1; col <= Grid::kCols; ++col) {
      const Cell& cell = grid.At(row, col);
      if (painted_ && painted_->At(row, col) == cell) continue;
      changed.push_back(static_cast<std::uint32_t>((row - 1) * Grid::kCols + (col - 1)));
      changed.push_back(Cp437ToUnicode(cell.ch));
      changed.push_back(static_cast<std::uint32_t>((cell.bg & 0x0F) * 16 + (cell.fg & 0x0F)));
    }
  }
  painted_ = grid;
  faithedit_paint(changed.data(), static_cast<int>(changed.size() / 3));
}

Key PageTerminal::ReadKey(const Grid& grid) {
  Paint(grid);
  std::array<char, 32> name{};
  const int pressed = faithedit_next_key(name.data(), static_cast<int>(name.size()));
  return KeyOf(pressed, name.data());
}

}  // namespace

// The page has no signals: closing it ends the program where it stands, as a
// power cut does, and the safety net answers for that.
void InstallQuitSignals() {}

int QuitSignal() { return 0; }

std::unique_ptr<Terminal> StartTerminal() {
  std::array<std::uint32_t, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) glyphs[byte] = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
  faithedit_check_glyphs(glyphs.data(), static_cast<int>(glyphs.size()));
  return std::make_unique<PageTerminal>();
}

}  // namespace faithedit
