#!/usr/bin/env bash
# Installs the Debian packages Kestrane needs to build, test and run; only the
# missing ones, so a machine that has them all is left alone.
#   scripts/install-deps.sh            build and test
#   scripts/install-deps.sh --package  also what building and checking the .deb needs
#   scripts/install-deps.sh --fuzz     also clang and its fuzzer and sanitizer runtimes
set -euo pipefail
# libpq-dev: the PostgreSQL client library the program links with; postgresql:
# the server the tests and benchmarks start a throwaway cluster of; poppler-utils:
# pdftotext, with which the tests read the rate cards back.
packages=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-svg-dev qt6-translations-l10n libsqlite3-dev mdbtools-dev
          libpq-dev postgresql libgtest-dev libgmock-dev xvfb xauth xdotool scrot locales poppler-utils)
if [ "${1:-}" = "--package" ]; then
  packages+=(dpkg-dev file fakeroot lintian desktop-file-utils)
fi
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installation des paquets manquants : ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
