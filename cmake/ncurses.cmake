# The ncursesw terminal, the backend of every build but the Windows one,
# included by the top CMakeLists.txt once the layers and the editor are
# defined, as cmake/windows.cmake is on Windows.

set(CURSES_NEED_WIDE TRUE)
find_package(Curses REQUIRED)
add_library(faithedit_ui_ncurses STATIC
  ui/ncurses/escape_sequence.cpp
  ui/ncurses/ncurses_terminal.cpp
  ui/ncurses/terminal_type.cpp)
faithedit_options(faithedit_ui_ncurses)
target_include_directories(faithedit_ui_ncurses PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(faithedit_ui_ncurses PUBLIC faithedit_ui ${CURSES_LIBRARIES})
target_link_libraries(faithedit PRIVATE faithedit_ui_ncurses)
