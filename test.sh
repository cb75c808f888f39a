#!/usr/bin/env bash
# Builds Kestrane and runs every test (GUI tests run headless).
#   ./test.sh           the debug build (preset default, build/debug)
#   ./test.sh PRESET    another build of CMakePresets.json that has tests
#                       (ci, ci-asan: what continuous integration runs)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
# Test cases run side by side, each a process of its own on a database of its
# own. Most of a case's time is spent waiting (on the disk's syncs, on a
# program it started, on a lock another program holds), so four run per core.
QT_QPA_PLATFORM=offscreen ctest --preset "$preset" --parallel "$(($(nproc) * 4))"
