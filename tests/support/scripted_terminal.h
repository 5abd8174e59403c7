#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/layout.h"
#include "ui/terminal.h"

namespace faithedit {

// A terminal for tests and fuzzing: keys come from a script. Running out of
// keys throws, so a screen that waits for more than the script gives fails at
// once instead of hanging.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the key script ran out") {}
};

// A screen printed on the row that is only ever cleared: a terminal of 24 rows
// would ask for more room instead of showing it. Checked at every Show and key
// wait, so every screen that the tests and fuzzers reach is held to it.
struct PrintedOnClearedRow : std::logic_error {
  explicit PrintedOnClearedRow(const Grid& grid)
      : std::logic_error("a screen printed on row " + std::to_string(layout::kClearedRow) + ":\n" + grid.Text()) {}
};

class ScriptedTerminal : public Terminal {
 public:
  ScriptedTerminal() = default;
  explicit ScriptedTerminal(std::deque<Key> keys) : keys_(std::move(keys)) {}

  void Push(Key key) { keys_.push_back(key); }
  void PushText(std::string_view text) {
    for (unsigned char c : text) keys_.push_back(Key::Char(c));
  }
  std::size_t KeysLeft() const { return keys_.size(); }
  int ShowCount() const { return shows_; }

  // Called at every Show, for tests that watch the screen while work runs.
  std::function<void(const Grid&)> on_show;
  // What QuitAsked answers: set, it asks the program to end as a quit
  // signal does.
  bool quit_asked = false;

  void Show(const Grid& grid) override {
    if (!grid.RowIsBlank(layout::kClearedRow)) throw PrintedOnClearedRow(grid);
    ++shows_;
    if (on_show) on_show(grid);
  }
  Key ReadKey(const Grid& grid) override {
    if (!grid.RowIsBlank(layout::kClearedRow)) throw PrintedOnClearedRow(grid);
    if (keys_.empty()) throw KeysExhausted();
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool QuitAsked() override { return quit_asked; }

 private:
  std::deque<Key> keys_;
  int shows_ = 0;
};

}  // namespace faithedit
