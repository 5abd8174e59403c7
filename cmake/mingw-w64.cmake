# Cross-compiles faithedit.exe for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64-posix). The -posix compilers, not the -win32
# ones: only they have std::thread, which GoogleTest needs. The test programs
# run under wine (packages wine and wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FAITHEDIT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FAITHEDIT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FAITHEDIT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FAITHEDIT_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FAITHEDIT_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, the C++ runtime and winpthreads included, so that the
# program runs with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Without WINEDEBUG=-all wine prints its hints into the console the program
# paints.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
