#!/usr/bin/env bash
# Regenerates the pictures of the six windows in docs/screenshots/: the main
# window, the About box and the four wizard pages as they look in the typical
# run with the default texts. They are drawn by the program's own windows on
# Qt's offscreen platform, with the AR PL UMing and WenQuanYi Zen Hei fonts
# that the windows' Chinese typefaces resolve to.
#
#   ./scripts/screenshots.sh [extra Debian packages to install]
#
# CORVANE_JOBS sets the number of build jobs (default: the CPUs available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
./scripts/install-deps.sh --run "$@"

build=${CORVANE_SHOTS_BUILD_DIR:-build-shots}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF
cmake --build "$build" -j "$jobs" --target corvane-screenshots

out=docs/screenshots
mkdir -p "$out"
rm -f "$out"/*.png
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_QPA_PLATFORM=offscreen "$build/bin/corvane-screenshots" "$out"
