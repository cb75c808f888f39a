#!/usr/bin/env bash
# Takes the pictures of the user guide again, headless, on a fresh demo
# database: the main window and every editor, in docs/screenshots/.
#   scripts/screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
output="$(mkdir -p "${1:-docs/screenshots}" && cd "${1:-docs/screenshots}" && pwd)"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kestrane-createdb kestrane-screenshots
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build/release/tools/kestrane-createdb --demo "$work/ondavera.mdb" >/dev/null
cd "$work"
QT_QPA_PLATFORM=offscreen "$here/build/release/tools/kestrane-screenshots" "$output"
