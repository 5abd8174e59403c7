#pragma once
// What each key does on each screen: the one list that --help prints and that
// the README and the manual page show, each in its own form.
#include <span>
#include <string>
#include <string_view>

namespace faithedit {

// Keys and what they do, in words for the user. A name between braces is a
// key as the user presses it ("{Up}, {Down}"), which a document may set
// apart; the words around it, such as "any other key", are not.
struct KeyUse {
  std::string_view keys;
  std::string_view does;
};

struct ScreenKeys {
  std::string_view screen;
  std::span<const KeyUse> uses;
};

// Every screen, in the order in which a user meets them.
std::span<const ScreenKeys> KeysOfScreens();

// A text with its braces taken out.
std::string PlainKeyText(std::string_view text);

// text's words as lines of at most width columns (a longer word alone on
// its line), the first line led by first and every other by rest.
std::string WrapWords(std::string_view text, std::size_t width, const std::string& first, const std::string& rest);

// The list as --help prints it: each screen, then its keys, the lines
// wrapped within width columns.
std::string KeysHelpText(std::size_t width);

}  // namespace faithedit
