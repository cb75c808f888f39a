#!/usr/bin/env bash
# Builds Kestrane and starts it in the folder of a database.
#   ./run.sh            uses the demo database in demo/ (created on first run)
#   ./run.sh FOLDER     uses FOLDER/ondavera.mdb
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
bin="$here/build/release"
if [ $# -ge 1 ]; then
  folder="$(cd "$1" && pwd)"
else
  folder="$here/demo"
  mkdir -p "$folder"
  if [ ! -e "$folder/ondavera.mdb" ]; then
    "$bin/tools/kestrane-createdb" --demo "$folder/ondavera.mdb"
  fi
fi
cd "$folder"
exec "$bin/app/kestrane"
