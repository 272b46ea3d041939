#!/usr/bin/env bash
# Runs every built libFuzzer target for the given number of seconds, several at a time, each on its own
# working corpus seeded from fuzz/corpus/<name>/ and with the dictionary fuzz/<name>.dict when present.
# Any finding (crash, sanitizer report, failed check, timeout, or memory beyond the cap) fails the run; its
# input is kept in <build>/findings/<name>/ and its log is printed.
#
# Usage: scripts/run-fuzzers.sh BUILD SECONDS [PARALLEL]
#   PARALLEL  targets run at once (default: one per processor)
# Environment:
#   FUZZ_TARGETS  names to run (space-separated; default: every fuzz_* binary in BUILD)
#   FUZZ_TIMEOUT  seconds one input may take (default 30; more for runs at low priority on a busy machine)
#   FUZZ_KEEP     1: keep each target's working corpus in BUILD/corpus/<name>/ between runs
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
parallel=${3:-$(nproc)}
((parallel >= 1)) || parallel=1
cd "$(dirname "$0")/.."
root=$PWD

# Every input is limited to 30 s (long enough that only a hang, not a slow input on a busy machine, reaches
# it), the process to 1 GiB of resident memory and one allocation to 64 MiB: a header that claims a huge
# size and makes the code allocate it is a finding, not a slow run.
limits=(-timeout=${FUZZ_TIMEOUT:-30} -rss_limit_mb=1024 -malloc_limit_mb=64)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

names=()
if [[ -n "${FUZZ_TARGETS:-}" ]]; then
  read -r -a names <<<"$FUZZ_TARGETS"
else
  for bin in "$build"/fuzz_*; do [[ -x "$bin" ]] && names+=("${bin##*/fuzz_}"); done
fi

run_one() {
  local name=$1 bin="$build/fuzz_$1" work findings log
  findings="$build/findings/$name"
  log="$build/findings/$name.log"
  mkdir -p "$findings"
  if [[ "${FUZZ_KEEP:-0}" == 1 ]]; then
    work="$build/corpus/$name"
    mkdir -p "$work"
  else
    work=$(mktemp -d)
  fi
  [[ -d fuzz/corpus/$name ]] && cp -r fuzz/corpus/"$name"/. "$work"/
  local dict=()
  [[ -f fuzz/$name.dict ]] && dict=(-dict="$root/fuzz/$name.dict")
  if "$bin" -max_total_time="$seconds" "${limits[@]}" "${dict[@]}" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" >"$log" 2>&1; then
    echo "fuzz: $name ok for ${seconds}s: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
    [[ "${FUZZ_KEEP:-0}" == 1 ]] || rm -rf "$work"
    return 0
  fi
  tail -60 "$log"
  echo "fuzz: $name found a failure; input in $findings/"
  [[ "${FUZZ_KEEP:-0}" == 1 ]] || rm -rf "$work"
  return 1
}

failed=0
pids=()
for name in "${names[@]}"; do
  [[ -x "$build/fuzz_$name" ]] || { echo "fuzz: no target $name in $build"; failed=1; continue; }
  run_one "$name" &
  pids+=($!)
  if ((${#pids[@]} >= parallel)); then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
