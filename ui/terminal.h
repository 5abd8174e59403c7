#pragma once
// The seam between the screens and the outside: something that shows the grid
// and delivers keys. The ncurses backend is one; tests script another.
#include <deque>
#include <functional>
#include <string_view>
#include <stdexcept>

#include "ui/grid.h"
#include "ui/key.h"

namespace faithedit {

// Raised from a key wait when the program has been asked to end (a signal).
// No write series waits for a key, so one is always finished before this.
struct QuitRequested {};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Paints the grid now; used where the screen changes without a key wait
  // (progress dots, "Making changes.").
  virtual void Show(const Grid& grid) = 0;
  // Paints the grid, then blocks until a key arrives.
  virtual Key ReadKey(const Grid& grid) = 0;
};

// A terminal for tests and fuzzing: keys come from a script. Running out of
// keys throws, so a screen that waits for more than the script gives fails at
// once instead of hanging.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the key script ran out") {}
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

  void Show(const Grid& grid) override {
    ++shows_;
    if (on_show) on_show(grid);
  }
  Key ReadKey(const Grid&) override {
    if (keys_.empty()) throw KeysExhausted();
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

 private:
  std::deque<Key> keys_;
  int shows_ = 0;
};

}  // namespace faithedit
