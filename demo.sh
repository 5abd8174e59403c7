#!/usr/bin/env bash
# Builds faithedit and opens it on a demo folder of synthetic save files.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
build/faithedit-savegen --demo demo
cd demo
exec ../build/faithedit
