#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each one for SECONDS, starting from its seed inputs in fuzz/corpus/.
#   fuzz/run.sh SECONDS [TARGET...]
# Inputs the fuzzer finds interesting are kept in build/fuzz/corpus/<target>/
# (not in the repository); an input that makes a target fail is written to
# build/fuzz/findings/<target>/ and the script exits 1 after running the rest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"; shift
scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in build/fuzz/fuzz/fuzz_*; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi
status=0
for t in "${targets[@]}"; do
  # Absolute paths: the targets that import files run in a folder of their own.
  work="$here/build/fuzz/corpus/$t"; findings="$here/build/fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("$here/fuzz/corpus/$t")
  log="build/fuzz/$t.log"
  echo "== $t: ${seconds} s"
  # An input counts as hanging after a minute: on a busy machine a large
  # conversion can take more than ten seconds without hanging.
  if ! "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/" "$work" "${seeds[@]}" >"$log" 2>&1; then
    echo "   FAILED: see $log and $findings/"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "$log" | sed 's/^/   /' || true
done
exit $status
