#pragma once
// What one key, or one field edit, did on a screen that edits a state.

namespace faithedit {

// Stay: the screen goes on, drawn afresh from its changed state. Accept: it
// ends with its state taken (Enter, or S in a number field). Cancel: it ends
// with its state dropped (Esc).
enum class Step { Stay, Accept, Cancel };

}  // namespace faithedit
