#pragma once
// Keys that reach the program as bytes beginning with Esc, for those the
// terminal type's description does not list: the CSI (Esc [) and SS3 (Esc O)
// forms of the arrows, Home, End, Insert, Delete, PgUp, PgDn and F1 to F12 as
// xterm, the Linux console, rxvt, screen and tmux send them, with or without
// modifiers. Anything else that begins with Esc is one key that no screen
// has, so that no part of a sequence is ever taken for keys of its own.
#include <cstddef>
#include <optional>
#include <string_view>

#include "ui/key.h"

namespace faithedit {

struct EscapeKey {
  Key key;
  std::size_t length;  // how many of the bytes the key takes
};

// The key at the start of bytes, which begin with Esc. Nothing while they
// begin a longer sequence and more may follow; once ended says that no more
// came in time, whatever they hold is a key.
std::optional<EscapeKey> DecodeEscapeSequence(std::string_view bytes, bool ended);

}  // namespace faithedit
