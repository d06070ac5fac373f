#!/usr/bin/env bash
# Runs every benchmark program built in BENCH_DIR/bench and fails when one
# misses an aim or fails, or when there was none to run.
# Usage: run-benches.sh BENCH_DIR
set -uo pipefail
dir=${1:?usage: run-benches.sh BENCH_DIR}
failed=
ran=0
all=$(date +%s)
for b in "$dir"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  ran=$((ran + 1))
  start=$(date +%s)
  "$b" || failed="$failed $(basename "$b")"
  echo "== $(basename "$b") took $(( $(date +%s) - start )) s"
done
echo "bench: $ran programs ran in $(( $(date +%s) - all )) s"
if [ "$ran" -eq 0 ]; then
  echo "bench: no benchmark program was built in $dir/bench" >&2
  exit 1
fi
if [ -n "$failed" ]; then
  echo "bench: aims missed or runs failed in:$failed" >&2
  exit 1
fi
