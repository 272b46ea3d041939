#!/usr/bin/env bash
# Runs every built libFuzzer target for the given number of seconds, each on its own corpus copy.
# Seeds come from fuzz/corpus/<name>/ when present. Any finding fails the run.
set -euo pipefail
build=$1
seconds=$2
cd "$(dirname "$0")/.."
for bin in "$build"/fuzz_*; do
  [[ -x "$bin" ]] || continue
  name=${bin##*/fuzz_}
  work=$(mktemp -d)
  [[ -d fuzz/corpus/$name ]] && cp -r fuzz/corpus/"$name"/. "$work"/
  echo "fuzz: $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work/" "$work" 2>"$work.log" || {
    tail -50 "$work.log"
    echo "fuzz: $name found a failure"
    exit 1
  }
  tail -1 "$work.log"
  rm -rf "$work" "$work.log"
done
