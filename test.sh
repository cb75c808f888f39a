#!/usr/bin/env bash
# Builds Kestrane and runs every test (GUI tests run headless).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
QT_QPA_PLATFORM=offscreen ctest --preset default
