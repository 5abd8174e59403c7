# The tests and the benchmarks, included by the top CMakeLists.txt. The editor
# alone needs nothing more than curses; what only the tests and the benchmarks
# need is looked for here and whatever is missing skips just the part that
# needs it.
option(BUILD_TESTING "Build the tests and the benchmarks" ON)
if(NOT BUILD_TESTING)
  message(STATUS "Tests and benchmarks skipped: BUILD_TESTING is OFF")
  return()
endif()

enable_testing()
# Under the sanitizers every report ends the test run at once; curses keeps
# some memory to the end of the process on purpose, which is no leak of ours.
set(FAITHEDIT_TEST_ENVIRONMENT "")
if(FAITHEDIT_SANITIZE)
  set(FAITHEDIT_TEST_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

# For another platform GoogleTest is built here, from Debian's sources
# (package googletest), for the target; the libgtest-dev of the build
# machine is for the build machine.
if(CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "")
  set(INSTALL_GTEST OFF CACHE BOOL "")
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(GTest_FOUND TRUE)
elseif(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest)
endif()
# Under an emulator a test program is listed when ctest runs, not at every
# build, and its start may take a while.
set(FAITHEDIT_DISCOVERY "")
if(CMAKE_CROSSCOMPILING)
  set(FAITHEDIT_DISCOVERY DISCOVERY_MODE PRE_TEST)
endif()
if(GTest_FOUND)
  include(GoogleTest)
  # One test program per layer, its sources (listed in cmake/sources.cmake)
  # named from tests/<layer>/, linked to what it uses and fenced as the
  # product is: its include path holds what it links (its layer, the layers
  # below, the generator) and the tests' support, nothing else. What only one system has (fifos, modes,
  # users, fork and SIGKILL; or file attributes) is tested in files named for
  # that system, built for it alone.
  function(faithedit_tests layer)
    cmake_parse_arguments(TESTS "" "" "USES;SOURCES;POSIX_SOURCES;WINDOWS_SOURCES" ${ARGN})
    if(WIN32)
      list(APPEND TESTS_SOURCES ${TESTS_WINDOWS_SOURCES})
    else()
      list(APPEND TESTS_SOURCES ${TESTS_POSIX_SOURCES})
    endif()
    list(TRANSFORM TESTS_SOURCES PREPEND "tests/${layer}/")
    add_executable(${layer}_tests ${TESTS_SOURCES})
    faithedit_options(${layer}_tests)
    faithedit_include_root(${layer}_tests PRIVATE tests/support support)
    target_link_libraries(${layer}_tests PRIVATE ${TESTS_USES} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${layer}_tests DISCOVERY_TIMEOUT 60 ${FAITHEDIT_DISCOVERY} PROPERTIES ENVIRONMENT "${FAITHEDIT_TEST_ENVIRONMENT}")
  endfunction()

  # The ncurses backend's decoding of the terminal's bytes is tested without
  # a terminal, with the layer it belongs to.
  # And the console backend's choice of the cells a paint writes.
  set(FAITHEDIT_UI_BACKEND faithedit_ui_win32)
  if(NOT WIN32)
    set(FAITHEDIT_UI_BACKEND faithedit_ui_ncurses)
  endif()
  faithedit_tests(ui USES faithedit_ui ${FAITHEDIT_UI_BACKEND}
    SOURCES ${FAITHEDIT_UI_TESTS}
    POSIX_SOURCES ${FAITHEDIT_UI_POSIX_TESTS}
    WINDOWS_SOURCES ${FAITHEDIT_UI_WINDOWS_TESTS})
  faithedit_tests(savefile USES faithedit_savefile savegen
    SOURCES ${FAITHEDIT_SAVEFILE_TESTS}
    POSIX_SOURCES ${FAITHEDIT_SAVEFILE_POSIX_TESTS}
    WINDOWS_SOURCES ${FAITHEDIT_SAVEFILE_WINDOWS_TESTS})
  faithedit_tests(tables USES faithedit_tables
    SOURCES ${FAITHEDIT_TABLES_TESTS})
  faithedit_tests(tools USES savegen
    SOURCES ${FAITHEDIT_TOOLS_TESTS})
  faithedit_tests(editors USES faithedit_editors savegen
    SOURCES ${FAITHEDIT_EDITORS_TESTS})
  faithedit_tests(screens USES faithedit_screens savegen
    SOURCES ${FAITHEDIT_SCREENS_TESTS}
    POSIX_SOURCES ${FAITHEDIT_SCREENS_POSIX_TESTS}
    WINDOWS_SOURCES ${FAITHEDIT_SCREENS_WINDOWS_TESTS})
  faithedit_tests(driver USES faithedit_driver savegen
    SOURCES ${FAITHEDIT_DRIVER_TESTS}
    POSIX_SOURCES ${FAITHEDIT_DRIVER_POSIX_TESTS})
  # The documents are read where they are kept, to be held to the program.
  target_compile_definitions(driver_tests PRIVATE FAITHEDIT_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
else()
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "Unit tests skipped: GoogleTest's sources not found (Debian package googletest)")
  else()
    message(STATUS "Unit tests skipped: GoogleTest not found (Debian package libgtest-dev)")
  endif()
endif()

find_package(Python3 COMPONENTS Interpreter)
find_program(FAITHEDIT_TMUX tmux)
if(Python3_Interpreter_FOUND AND FAITHEDIT_TMUX)
  add_test(NAME terminal_tests
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/terminal/run.py
            --faithedit $<TARGET_FILE:faithedit>
            --savegen $<TARGET_FILE:faithedit-savegen>)
  set_tests_properties(terminal_tests PROPERTIES TIMEOUT 900 ENVIRONMENT "${FAITHEDIT_TEST_ENVIRONMENT}")
else()
  set(missing "")
  if(NOT Python3_Interpreter_FOUND)
    list(APPEND missing "Python 3 (Debian package python3)")
  endif()
  if(NOT FAITHEDIT_TMUX)
    list(APPEND missing "tmux (Debian package tmux)")
  endif()
  list(JOIN missing " and " missing)
  message(STATUS "Terminal tests skipped: ${missing} not found")
endif()

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(faithedit_bench ${FAITHEDIT_BENCH_SOURCES})
  faithedit_options(faithedit_bench)
  faithedit_include_root(faithedit_bench PRIVATE bench bench)
  target_link_libraries(faithedit_bench PRIVATE faithedit_savefile savegen benchmark::benchmark)
  # The memory benchmark runs the built program.
  target_compile_definitions(faithedit_bench PRIVATE FAITHEDIT_PROGRAM="$<TARGET_FILE:faithedit>")
  add_dependencies(faithedit_bench faithedit)
else()
  message(STATUS "Benchmarks skipped: Google Benchmark not found (Debian package libbenchmark-dev)")
endif()

# The anchor of the first screen's time in bench/first_screen.py: a curses
# program that shows one line and ends.
if(NOT WIN32)
  add_executable(minimal_curses bench/minimal_curses/main.cpp)
  target_include_directories(minimal_curses PRIVATE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(minimal_curses PRIVATE ${CURSES_LIBRARIES})
endif()
