#pragma once
// Helpers shared by the tests of every layer that draws: key scripts,
// reading the grid, and terminals that keep what was shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/scripted_terminal.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit::testing {

// Keys written compactly: plain characters stand for themselves, names in
// braces for the rest, e.g. "{Up}{Enter}75" or "{Bs}{PgDn}".
inline std::deque<Key> ParseKeys(std::string_view script) {
  static const std::pair<std::string_view, Key> named[] = {
      {"Enter", Key::Char(ch::Enter)},     {"Esc", Key::Char(ch::Esc)},         {"Bs", Key::Char(ch::Backspace)},
      {"Tab", Key::Char('\t')},            {"Up", Key::Extended(scan::Up)},     {"Down", Key::Extended(scan::Down)},
      {"Left", Key::Extended(scan::Left)}, {"Right", Key::Extended(scan::Right)}, {"PgUp", Key::Extended(scan::PgUp)},
      {"PgDn", Key::Extended(scan::PgDn)}, {"Home", Key::Extended(scan::Home)}, {"Del", Key::Extended(scan::Del)},
      {"F1", Key::Extended(scan::F1)},     {"F12", Key::Extended(scan::F12)},
  };
  std::deque<Key> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.push_back(Key::Char(static_cast<std::uint8_t>(script[i])));
      continue;
    }
    const std::size_t end = script.find('}', i);
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "unclosed key name in " << script;
      break;
    }
    const std::string_view name = script.substr(i + 1, end - i - 1);
    const auto* found =
        std::find_if(std::begin(named), std::end(named), [&](const auto& n) { return n.first == name; });
    if (found == std::end(named))
      ADD_FAILURE() << "unknown key name " << name << " in " << script;
    else
      keys.push_back(found->second);
    i = end;
  }
  return keys;
}

inline void PushKeys(ScriptedTerminal& term, std::string_view script) {
  for (Key k : ParseKeys(script)) term.Push(k);
}

// Columns col to col + count - 1 of a row as the bytes the grid holds (code
// page 437, where Grid::RowText gives UTF-8).
inline std::string Cells(const Grid& grid, int row, int col, int count) {
  std::string text;
  for (int c = col; c < col + count; ++c) text += static_cast<char>(grid.At(row, c).ch);
  return text;
}

// The highlighted cells inside the frame as their bytes: the entry a list
// highlights, found by its colour.
inline std::string HighlightedInFrame(const Grid& grid) {
  std::string out;
  for (int row = 2; row <= 20; ++row)
    for (int col = 2; col <= 79; ++col)
      if (grid.At(row, col).fg == kHighlightColors.fg) out += static_cast<char>(grid.At(row, col).ch);
  return out;
}

inline bool RowStartsWith(const Grid& grid, int row, const std::string& text) {
  return Cells(grid, row, 1, static_cast<int>(text.size())) == text;
}

// A scripted terminal that keeps the whole grid, colours included, at every
// key wait.
class GridRecordingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  Key ReadKey(const Grid& grid) override {
    grids.push_back(grid);
    return ScriptedTerminal::ReadKey(grid);
  }
  std::vector<Grid> grids;
};

// A scripted terminal that also keeps the screen as it stood at every key
// wait, so a test can look at messages that were shown and then cleared.
class RecordingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  Key ReadKey(const Grid& grid) override {
    screens.push_back(grid.Text());
    return ScriptedTerminal::ReadKey(grid);
  }
  std::vector<std::string> screens;
};

}  // namespace faithedit::testing
