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

// The screens that wait for a key, each with its page of keys, but for the
// editors, which name themselves by their own keys.
enum class KeysOf : std::uint8_t {
  Chooser,
  ChooserWithoutFiles,
  Backups,
  Differences,
  Menu,
  Question,
  NamePrompt,
  NameList,
};

// Keys and what they do, in words for the user. A name between braces is a
// key as the user presses it ("{Up}, {Down}"), which a document may set
// apart; the words around it, such as "any other key", are not.
struct KeyUse {
  std::string_view keys;
  std::string_view does;
};

// Every screen's, on the screen's own part of the table.
inline constexpr KeyUse kShowKeys = {"{F1}",
                                     "show the keys of this screen; any key goes back to it as it was, but for "
                                     "{PgDn} and {PgUp} where they turn a page of them"};

// An editor's own keys, which its header declares: the editor names its
// screen by them when it waits, and their part of the table takes its title
// from the editor's entry of the main menu.
struct EditorKeys {
  std::span<const KeyUse> uses;
  bool number_fields = false;  // whether its page holds the number fields' keys too
};

// A screen that waits for a key: a fixed one, or an editor by its keys.
class KeysScreen {
 public:
  constexpr KeysScreen(KeysOf fixed) : fixed_(fixed) {}
  constexpr KeysScreen(const EditorKeys& editor) : editor_(&editor) {}
  constexpr bool operator==(const KeysScreen&) const = default;

 private:
  KeysOf fixed_ = KeysOf::Chooser;
  const EditorKeys* editor_ = nullptr;
};

// A part of the table: its title, its keys, and the screens whose page of
// keys holds it. A part shown on one screen alone is that screen's own; one
// shown on none holds keys that no page of F1 shows: those of a message that
// every key, F1 too, continues.
struct ScreenKeys {
  std::string screen;
  std::span<const KeyUse> uses;
  std::vector<KeysScreen> shown_on;
  bool on_every_screen = false;
};

bool IsShownOn(const ScreenKeys& part, KeysScreen screen);
bool IsOwnPartOf(const ScreenKeys& part, KeysScreen screen);

// A text with its braces taken out.
std::string PlainKeyText(std::string_view text);

// text's words as lines of at most width columns (a longer word alone on
// its line), the first line led by first and every other by rest.
std::string WrapWords(std::string_view text, std::size_t width, const std::string& first, const std::string& rest);

// The lines of screen's keys, from the parts of table it shows, split into
// pages that fit the frame's interior; a key's lines are never split, nor a
// title from its first key.
std::vector<std::vector<std::string>> KeyHelpPages(std::span<const ScreenKeys> table, KeysScreen screen);

// "F1: help." at the end of row, inside the columns of the frame, for the
// screens where a user starts.
inline constexpr std::string_view kKeyHelpHint = "F1: help.";
inline constexpr int kKeyHelpHintColumn = layout::kInteriorRight + 1 - static_cast<int>(kKeyHelpHint.size());
void PrintKeyHelpHint(Grid& grid, int row);

// The page of page_count pages, framed, with how to turn and to leave it.
void DrawKeyHelp(Grid& grid, const std::vector<std::string>& page, int page_number, int page_count);

}  // namespace faithedit
