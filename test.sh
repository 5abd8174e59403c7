#!/usr/bin/env bash
# Builds faithedit and runs every test: the unit tests and the real-terminal
# tests in tmux.
set -euo pipefail
cd "$(dirname "$0")"

# The build would quietly leave out the tests whose tools are missing; here
# every test must run, so name what is missing first; the build itself needs
# the JSON header, named here with the rest.
missing=()
if ! echo '#include <nlohmann/json.hpp>' | "${CXX:-c++}" -std=c++20 -fsyntax-only -x c++ - 2>/dev/null; then
  missing+=("nlohmann/json (Debian package nlohmann-json3-dev)")
fi
if ! echo '#include <gtest/gtest.h>' | "${CXX:-c++}" -std=c++20 -fsyntax-only -x c++ - 2>/dev/null; then
  missing+=("GoogleTest (Debian package libgtest-dev)")
fi
command -v tmux >/dev/null || missing+=("tmux (Debian package tmux)")
command -v python3 >/dev/null || missing+=("Python 3 (Debian package python3)")
if ((${#missing[@]} > 0)); then
  echo "test.sh: missing, needed by the tests:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
