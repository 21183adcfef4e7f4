#!/usr/bin/env bash
# Installs what is missing, builds Corvane and starts the windowed program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target corvane
exec "$build/bin/corvane"
