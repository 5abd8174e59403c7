#!/usr/bin/env bash
# Builds faithedit and opens it on a demo folder of synthetic save files.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target faithedit faithedit-savegen
build/faithedit-savegen --demo demo
cd demo
exec ../build/faithedit
