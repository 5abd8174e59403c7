/*
 * Lays out the key table as pages of help for one screen and draws a page of it. KeyHelpPages
 * picks the parts that concern the screen, wraps each key's text into a block of lines and hands
 * the blocks to AddBlock, which starts a new page when one is full. DrawKeyHelp then puts one
 * finished page inside the frame.
 */
#include "ui/key_help.h"

#include <algorithm>

#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr std::size_t kPageRows = layout::kInteriorBottom - layout::kInteriorTop + 1;
// A blank column inside the frame on either side.
constexpr int kTextColumn = layout::kInteriorLeft + 1;
// The interior's width less the two blank columns: an interior of columns 2 to 79 is 78 wide and
// leaves 76 for text.
constexpr std::size_t kTextWidth = layout::kInteriorRight - layout::kInteriorLeft - 1;

// The text must end in a line break, as that of WrapWords does. Without one, find gives npos, end
// + 1 wraps to 0 and the loop would start over.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Adds block to the last page, or to a new one when it does not fit, after a
// blank line when it starts a part of the table below another on its page.
void AddBlock(std::vector<std::vector<std::string>>& pages, const std::vector<std::string>& block, bool starts_part) {
  // The blank line counts towards the fit. A page with two rows left takes a two-line block that
  // continues a part, but not one that starts a part.
  const std::size_t gap = starts_part && !pages.back().empty() ? 1 : 0;
  if (!pages.back().empty() && pages.back().size() + gap + block.size() > kPageRows) pages.emplace_back();
  std::vector<std::string>& page = pages.back();
  if (starts_part && !page.empty()) page.emplace_back();
  page.insert(page.end(), block.begin(), block.end());
}

}  // namespace

// Only the braces go, and what they enclose stays: "{F1}" becomes "F1".
std::string PlainKeyText(std::string_view text) {
  std::string plain(text);
  std::erase_if(plain, [](char c) { return c == '{' || c == '}'; });
  return plain;
}

// The indents count towards width. With width 10, a first indent of two spaces and a rest indent
// of six, "ab cd efgh" gives "  ab cd" and then "      efgh".
std::string WrapWords(std::string_view text, std::size_t width, const std::string& first, const std::string& rest) {
  std::string out;
  std::string line = first;
  bool line_has_word = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // A line breaks only once it holds a word, so a word wider than the line stands whole on a
    // line of its own instead of leaving an empty one before it.
    if (line_has_word && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = rest;
      line_has_word = false;
    }
    line += (line_has_word ? " " : "") + std::string(word);
    line_has_word = true;
  }
  return out + line + "\n";
}

bool IsShownOn(const ScreenKeys& part, KeysScreen screen) {
  return part.on_every_screen || std::find(part.shown_on.begin(), part.shown_on.end(), screen) != part.shown_on.end();
}

bool IsOwnPartOf(const ScreenKeys& part, KeysScreen screen) {
  return !part.on_every_screen && part.shown_on.size() == 1 && part.shown_on.front() == screen;
}

std::vector<std::vector<std::string>> KeyHelpPages(std::span<const ScreenKeys> table, KeysScreen screen) {
  // Starts with one empty page, because AddBlock works on the last page; a screen without any keys
  // thus still gets a page.
  std::vector<std::vector<std::string>> pages(1);
  const auto add_part = [&](const ScreenKeys& part) {
    bool first = true;
    for (const KeyUse& use : part.uses) {
      std::vector<std::string> block =
          LinesOf(WrapWords(PlainKeyText(use.keys) + ": " + PlainKeyText(use.does), kTextWidth, "  ", "      "));
      // The heading joins the block of the part's first key, so a page break cannot part the two.
      if (first) block.insert(block.begin(), PlainKeyText(part.screen) + ":");
      AddBlock(pages, block, first);
      first = false;
    }
  };
  // The screen's own keys first, then those it shares with others.
  for (const ScreenKeys& part : table)
    if (IsOwnPartOf(part, screen)) add_part(part);
  // The two loops exclude each other, so no part is listed twice.
  for (const ScreenKeys& part : table)
    if (!IsOwnPartOf(part, screen) && IsShownOn(part, screen)) add_part(part);
  return pages;
}

void PrintKeyHelpHint(Grid& grid, int row) { grid.Print(row, kKeyHelpHintColumn, kKeyHelpHint); }

void DrawKeyHelp(Grid& grid, const std::vector<std::string>& page, int page_number, int page_count) {
  DrawFrame(grid);
  for (std::size_t i = 0; i < page.size(); ++i)
    grid.Print(layout::kInteriorTop + static_cast<int>(i), kTextColumn, page[i]);
  if (page_count == 1) {
    grid.Print(layout::kStatusTop, 1, "Press any key to go back.");
    return;
  }
  // The page number counts from 0, so page 0 of 3 reads "Page 1 of 3".
  grid.Print(layout::kStatusTop, 1,
             "Page " + std::to_string(page_number + 1) + " of " + std::to_string(page_count) +
                 ". Press <PgDn> or <PgUp> to turn the page.");
  grid.Print(layout::kStatusTop + 1, 1, "Press any other key to go back.");
}

}  // namespace faithedit
