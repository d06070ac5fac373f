#!/usr/bin/env bash
# Runs every libFuzzer target built in FUZZ_DIR/fuzz for SECONDS seconds from
# its seeds (fuzz/seeds/<target>) with its dictionary (fuzz/dict/<target>.dict)
# where there is one. What a target finds is written into
# FUZZ_DIR/findings/<target>/. Fails on the first finding, and when no target
# was built.
# Usage: run-fuzz.sh FUZZ_DIR SECONDS
set -uo pipefail
dir=${1:?usage: run-fuzz.sh FUZZ_DIR SECONDS}
seconds=${2:?usage: run-fuzz.sh FUZZ_DIR SECONDS}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir/corpus" "$dir/findings"
ran=0
for f in "$dir"/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  ran=$((ran + 1))
  n=$(basename "$f")
  mkdir -p "$dir/corpus/$n" "$dir/findings/$n"
  # New inputs go into the first corpus folder; the seeds are only read.
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/findings/$n/")
  [ -f "$here/fuzz/dict/$n.dict" ] && args+=("-dict=$here/fuzz/dict/$n.dict")
  args+=("$dir/corpus/$n")
  [ -d "$here/fuzz/seeds/$n" ] && args+=("$here/fuzz/seeds/$n")
  echo "== $n"
  "$f" "${args[@]}" || {
    echo "fuzz: $n found something (in $dir/findings/$n/) or failed" >&2
    exit 1
  }
done
if [ "$ran" -eq 0 ]; then
  echo "fuzz: no fuzz target was built in $dir/fuzz" >&2
  exit 1
fi
echo "fuzz: $ran targets ran $seconds s each with no finding"
