#!/usr/bin/env bash
# The web tests: the site that web.sh --build-only made, served on localhost
# and driven in Debian's headless Chromium by playwright-core (installed here
# from the lock file when missing), its saves compared with those the native
# build in build/ leaves from the same keys. FAITHEDIT_SITE, FAITHEDIT_BUILD,
# FAITHEDIT_CHROMIUM and FAITHEDIT_SCREENSHOTS name other places; the
# screenshots go to build-web/screenshots/ unless told.
set -euo pipefail
cd "$(dirname "$0")"
[[ -d node_modules/playwright-core ]] || npm ci --no-fund --no-audit --loglevel=error
echo "screenshots go to ${FAITHEDIT_SCREENSHOTS:-$(cd ../.. && pwd)/build-web/screenshots}"
node --test --test-concurrency="$(nproc)" ./*.test.js
