# What the Windows build does differently, included by the top CMakeLists.txt
# once the layers and the editor are defined: the console as the terminal,
# the system library the command line needs, and the release zip's contents.
# The cross compilers and wine are in mingw-w64.cmake, the toolchain file.

add_library(faithedit_ui_win32 STATIC ui/win32/console_terminal.cpp ui/win32/changed_rectangles.cpp)
faithedit_options(faithedit_ui_win32)
target_link_libraries(faithedit_ui_win32 PUBLIC faithedit_ui)
target_link_libraries(faithedit PRIVATE faithedit_ui_win32)
target_link_libraries(faithedit_savefile PUBLIC shell32)  # CommandLineToArgvW

# The release zip: the program, how to start it and the licence, side by side
# in one folder, as a Windows user expects of a small tool. The texts get
# Windows line ends and a .txt name, so that a double click opens them in
# Notepad. cmake/package.cmake packs them.
install(TARGETS faithedit RUNTIME DESTINATION .)
configure_file(README.txt README.txt @ONLY NEWLINE_STYLE DOS)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE DOS)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "faithedit-${PROJECT_VERSION}-windows-x86_64")
