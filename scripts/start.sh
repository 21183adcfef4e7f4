#!/usr/bin/env bash
# Installs what building and running need and is missing (no test tools),
# builds Corvane and starts the windowed program. CORVANE_JOBS sets the
# number of build jobs (default: the CPUs available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
./scripts/install-deps.sh --run
build=${CORVANE_BUILD_DIR:-build}
# A new build folder builds no tests, whose tools are not installed; one
# that exists keeps its own choice.
tests=()
[ -f "$build/CMakeCache.txt" ] || tests=(-DCORVANE_BUILD_TESTS=OFF)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}"
cmake --build "$build" -j "$jobs" --target corvane
exec "$build/bin/corvane"
