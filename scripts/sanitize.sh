#!/usr/bin/env bash
# Builds Corvane a second time with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite on that build, the window tests under a
# virtual X server. The first report of either sanitizer aborts its test, and
# that fails the run. The build folder is configured once and reused.
#
#   ./scripts/sanitize.sh [extra Debian packages to install]
#
# CORVANE_JOBS sets the number of build and test jobs (default: the CPUs
# available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
root=$PWD
./scripts/install-deps.sh "$@"

build=${CORVANE_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Leaks that belong to system libraries (fontconfig, Qt, D-Bus) are listed in
# the suppressions file; a leak in Corvane's own code is never suppressed.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
# The window tests take turns on the one virtual display (a resource lock
# of theirs); everything else runs in parallel.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" ${CORVANE_CTEST_ARGS:-}
