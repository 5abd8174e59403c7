#pragma once
// The keys of each screen, as F1 shows them: the types of the one table of
// keys and the pages made from it. The table itself is the driver's, which
// makes --help and the documents' keys from it too and hands it to the
// Screen; a screen names only itself.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/grid.h"
#include "ui/layout.h"

namespace faithedit {

// The screens that wait for a key, each with its page of keys.
enum class KeysOf : std::uint8_t {
  Chooser,
  ChooserWithoutFiles,
  Backups,
  Differences,
  Menu,
  Question,
  NamePrompt,
  NameList,
  Unit,
  Cities,
  Resources,
  Artifacts,
};

// Screens as a set, for a part of the table that several of them show.
using ScreenSet = std::uint32_t;
constexpr ScreenSet On(KeysOf screen) { return ScreenSet{1} << static_cast<unsigned>(screen); }
inline constexpr ScreenSet kEveryScreen = ~ScreenSet{0};
// Keys that no page of F1 shows: those of a message that every key, F1 too,
// continues.
inline constexpr ScreenSet kNoScreen = 0;

// Keys and what they do, in words for the user. A name between braces is a
// key as the user presses it ("{Up}, {Down}"), which a document may set
// apart; the words around it, such as "any other key", are not.
struct KeyUse {
  std::string_view keys;
  std::string_view does;
};

// A part of the table: its title, its keys, and the screens whose page of
// keys holds it.
struct ScreenKeys {
  std::string_view screen;
  std::span<const KeyUse> uses;
  ScreenSet shown_on;
};

// A text with its braces taken out.
std::string PlainKeyText(std::string_view text);

// text's words as lines of at most width columns (a longer word alone on
// its line), the first line led by first and every other by rest.
std::string WrapWords(std::string_view text, std::size_t width, const std::string& first, const std::string& rest);

// The lines of screen's keys, from the parts of table it shows, split into
// pages that fit the frame's interior; a key's lines are never split, nor a
// title from its first key.
std::vector<std::vector<std::string>> KeyHelpPages(std::span<const ScreenKeys> table, KeysOf screen);

// "F1: help." at the end of row, inside the columns of the frame, for the
// screens where a user starts.
inline constexpr std::string_view kKeyHelpHint = "F1: help.";
inline constexpr int kKeyHelpHintColumn = layout::kInteriorRight + 1 - static_cast<int>(kKeyHelpHint.size());
void PrintKeyHelpHint(Grid& grid, int row);

// The page of page_count pages, framed, with how to turn and to leave it.
void DrawKeyHelp(Grid& grid, const std::vector<std::string>& page, int page_number, int page_count);

}  // namespace faithedit
