#!/usr/bin/env bash
# Builds Kestrane and runs every test (GUI tests run headless).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
# Test cases run side by side, one per core: each is a process of its own,
# on a database of its own.
QT_QPA_PLATFORM=offscreen ctest --preset default --parallel "$(nproc)"
