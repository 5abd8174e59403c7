#!/usr/bin/env bash
# Builds faithedit for the browser with Debian's Emscripten into
# build-web/site/, a static folder: index.html, faithedit.js and
# faithedit.wasm. With --build-only it prints that folder's path last and
# ends; otherwise it serves the folder on localhost for trying.
set -euo pipefail
cd "$(dirname "$0")"

build_only=false
case "${1:-}" in
  --build-only) build_only=true ;;
  "") ;;
  *) echo "Usage: web.sh [--build-only]" >&2; exit 2 ;;
esac

# Whatever the build needs that the machine lacks, from Debian's packages.
source tools/install-missing.sh
install_missing emscripten cmake ninja-build libxxhash-dev nlohmann-json3-dev python3

# Debian's emcc runs its JavaScript tools with the node on the PATH, which
# finds Debian's modules only when told where they are.
# The header-only libraries are the build machine's, which the toolchain
# does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emcmake tells what it runs; that is shown only when it fails.
if ! configured=$(emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DFAITHEDIT_XXHASH_DIR=/usr/include -DFAITHEDIT_JSON_DIR=/usr/include 2>&1); then
  echo "$configured" >&2
  exit 1
fi
cmake --build build-web --target faithedit
site=$(cd build-web/site && pwd)
if $build_only; then
  echo "$site"
  exit 0
fi
port=${PORT:-8037}
echo "faithedit is served at http://localhost:$port/ (Ctrl-C ends it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
