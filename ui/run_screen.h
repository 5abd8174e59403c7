#pragma once
// The one loop that runs every screen that takes keys. A screen is a State
// with all it shows and edits, a Draw that paints the whole grid from it, and
// a Press that takes one key, changes the state and returns what happened:
// Stay, or how the screen ended. F1 shows the screen's keys, which the
// screen names, and never reaches Press.
#include <type_traits>
#include <utility>

#include "ui/grid.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/screen.h"

namespace faithedit {

// What a key did on a screen that edits a value. Stay: the screen goes on,
// drawn afresh. Accept: it ends with its value taken (Enter, or S in a
// number field). Cancel: it ends with its value dropped (Esc).
enum class EditOutcome { Stay, Accept, Cancel };

// Draws, waits for a key, presses it, until a key ends the screen; what
// follows (a question, a notice) then stands over the screen as that key
// left it. Nothing remembers what was painted: the terminal sends only the
// cells that changed.
// keys names the screen whose keys F1 shows: a KeysOf, an editor's keys, or,
// for a screen that opens another within itself, a function of its state.
template <typename State, typename Keys, typename Draw, typename Press>
std::invoke_result_t<Press&, State&, Key> RunScreen(Screen& screen, const Keys& keys, State& state, Draw draw, Press press) {
  using Outcome = std::invoke_result_t<Press&, State&, Key>;
  const auto keys_now = [&] {
    if constexpr (std::is_invocable_r_v<KeysScreen, const Keys&, const State&>)
      return keys(std::as_const(state));
    else
      return KeysScreen{keys};
  };
  for (;;) {
    draw(std::as_const(state), screen.grid());
    const Outcome outcome = press(state, screen.Poll(keys_now()));
    if (outcome != Outcome::Stay) {
      draw(std::as_const(state), screen.grid());
      return outcome;
    }
  }
}

}  // namespace faithedit
