#!/usr/bin/env bash
# Builds the Debian package, build/release/kestrane_<version>_<arch>.deb, and
# checks it with lintian (which fails on errors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
cmake --preset release
cmake --build --preset release
(cd build/release && cpack --config CPackConfig.cmake)
lintian --fail-on error build/release/kestrane_*.deb
