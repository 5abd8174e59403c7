// The least a curses program does to show a line: start curses on the
// terminal, write the line given, refresh, end. The anchor of the time
// faithedit takes to its first screen (bench/first_screen.py).
#include <clocale>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  initscr();
  mvaddstr(21, 0, argc > 1 ? argv[1] : "");
  refresh();
  endwin();
  return 0;
}
