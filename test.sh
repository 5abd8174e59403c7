#!/usr/bin/env bash
# Builds faithedit and runs every test: the unit tests and the real-terminal
# tests in tmux.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
