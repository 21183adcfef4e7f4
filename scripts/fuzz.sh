#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each one for a fixed time on a copy
# of its seed corpus in fuzz/corpus/. Any crash, broken property, hang or
# sanitizer report fails the run; the input that caused it is kept under
# build-fuzz/fuzz-runs/<target>/.
#
#   ./scripts/fuzz.sh [seconds per target, default 60]
#
# CORVANE_JOBS sets the number of build jobs and of targets fuzzed at a time
# (default: the CPUs available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
seconds=${1:-60}
./scripts/install-deps.sh --run clang libclang-rt-14-dev

build=${CORVANE_FUZZ_BUILD_DIR:-build-fuzz}
# The compilers are taken at the first configure and kept by the build folder.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target corvane_fuzzers

targets=(parse short_text pattern_text pages batch design_file walk)
runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"

run() {
  local target=$1 dir="$runs/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp fuzz/corpus/"$target"/* "$dir/corpus/"
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1
}

# As many targets at a time as there are jobs, at most all of them.
failed=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    echo "fuzz_$target: ${seconds} s"
    run "$target" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    target=${batch[$k]}
    if wait "${pids[$k]}"; then
      runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$target/log")
      echo "fuzz_$target: passed, ${runs_done:-?} inputs"
    else
      echo "fuzz_$target: FAILED; its log's end and the inputs kept in $runs/$target/artifacts:"
      tail -n 60 "$runs/$target/log"
      ls "$runs/$target/artifacts"
      failed=$((failed + 1))
    fi
  done
done
echo "fuzzing: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
