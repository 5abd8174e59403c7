#!/usr/bin/env bash
# Builds faithedit.exe for 64-bit Windows with mingw-w64 and runs every test
# under wine: the unit tests and the real-terminal tests in tmux, whose saves
# are then compared with those the native build leaves from the same keys.
# Leaves the release zip in build-windows.
set -euo pipefail
cd "$(dirname "$0")"

# Whatever the build and the tests need that the machine lacks, from Debian's
# packages; GoogleTest comes as sources, to be built for Windows.
source tools/install-missing.sh
install_missing cmake ninja-build g++ libncurses-dev libxxhash-dev nlohmann-json3-dev g++-mingw-w64-x86-64-posix \
  wine wine64 googletest tmux python3

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build-windows

# A program statically linked asks for system DLLs alone; one that asks for
# the C++ runtime's would not start on a machine without mingw.
dlls=$(x86_64-w64-mingw32-objdump -p build-windows/faithedit.exe | sed -n 's/^\s*DLL Name: //p' | sort -u)
unexpected=$(grep -viE '^(kernel32|msvcrt|user32|advapi32|shell32|ucrtbase|api-ms-win-.*)\.dll$' <<<"$dlls" || true)
if [[ -n $unexpected ]]; then
  printf 'faithedit.exe needs DLLs that Windows does not have:\n%s\n' "$unexpected" >&2
  exit 1
fi

# One wine server kept for the whole run, and one program started first: the
# prefix is made or brought up to date then, not in the first tests. The
# server needs the prefix's folder to exist; one already running is left as
# it is. The warm-up's output goes to a file: the services it starts keep
# any pipe open long after it ends.
export WINEDEBUG=-all
mkdir -p "${WINEPREFIX:-$HOME/.wine}"
work=$(mktemp -d "${TMPDIR:-/tmp}/faithedit-windows-XXXXXX")
own_server=false
wineserver -p && own_server=true
cleanup() {
  rm -rf "$work"
  if $own_server; then wineserver -k; fi
}
trap cleanup EXIT
if ! wine build-windows/faithedit.exe --version >"$work/started" 2>&1 </dev/null; then
  printf 'wine cannot run faithedit.exe:\n%s\n' "$(cat "$work/started")" >&2
  exit 1
fi
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" -E terminal_tests

# The terminal tests, and then the proof that the same keys leave the same
# saves: the native build's run of the same tests next to this one's.
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target faithedit faithedit-savegen
python3 tests/terminal/run.py --faithedit build-windows/faithedit.exe --savegen build-windows/faithedit-savegen.exe \
  -j "$(nproc)" --keep-files "$work/windows"
python3 tests/terminal/run.py --faithedit build/faithedit --savegen build/faithedit-savegen \
  -j "$(nproc)" --keep-files "$work/native" >/dev/null
python3 tests/terminal/same_bytes.py "$work/native" "$work/windows"

(cd build-windows && rm -f ./*.zip && cpack -G ZIP >/dev/null)
zip=$(echo build-windows/faithedit-*-windows-x86_64.zip)
contents=$(cmake -E tar tf "$zip" | sort)
folder=$(basename "$zip" .zip)
expected=$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/faithedit.exe")
if [[ $contents != "$expected" ]]; then
  printf '%s holds:\n%s\nexpected:\n%s\n' "$zip" "$contents" "$expected" >&2
  exit 1
fi
echo "$zip"
