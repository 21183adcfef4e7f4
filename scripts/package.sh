#!/usr/bin/env bash
# Builds Corvane's Debian package into build-package/ and prints its path.
#
#   ./scripts/package.sh [extra Debian packages to install]
#
# The package is built from a release build without the tests; its
# shared-library dependencies come from dpkg-shlibdeps (dpkg-dev).
# CORVANE_JOBS sets the number of build jobs (default: the CPUs available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
./scripts/install-deps.sh --run dpkg-dev file "$@" >&2

build=${CORVANE_PACKAGE_BUILD_DIR:-build-package}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF >&2
cmake --build "$build" -j "$jobs" >&2
rm -f "$build"/corvane_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(ls "$build"/corvane_*.deb)
echo "$PWD/$deb"
