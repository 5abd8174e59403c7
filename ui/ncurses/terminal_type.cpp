#include "ui/ncurses/terminal_type.h"

#include <unistd.h>

// Kept to this file: term.h defines a macro for every capability's name.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace faithedit {
namespace {

// tigetstr's answer for a capability the type lacks, and for a name that is
// no string capability.
bool Has(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

bool CannotDrawScreens(const char* type) {
  int status = 0;
  // Reads the description alone: nothing is sent and no mode is changed.
  if (setupterm(type, STDOUT_FILENO, &status) != OK) return false;
  const bool cannot = !Has("cup") || !Has("clear");
  del_curterm(cur_term);
  return cannot;
}

}  // namespace faithedit
