#!/usr/bin/env bash
# Installs what is missing, builds Corvane and runs every test. The window
# tests run under a virtual X server. CORVANE_JOBS sets the number of build
# and test jobs (default: the CPUs available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
./scripts/install-deps.sh
build=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CORVANE_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" ${CORVANE_CTEST_ARGS:-}
