#!/usr/bin/env bash
# Installs the Debian packages Corvane needs, and only those that are
# missing. Uses sudo when not run as root.
#
#   ./scripts/install-deps.sh [--run] [--print] [EXTRA_PACKAGE...]
#
# Without --run: what building, running and testing need. With --run: only
# what building and running the program need (scripts/start.sh, the package
# and the screenshots, which build no tests). With --print: the packages are
# listed, one a line, and nothing is checked or installed.
set -euo pipefail

run_only=0
print=0
while [ $# -gt 0 ]; do
  case "$1" in
    --run) run_only=1 ;;
    --print) print=1 ;;
    --) shift; break ;;
    -*) echo "install-deps: unknown option $1 (usage: install-deps.sh [--run] [--print] [PACKAGE...])" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done

# Building: the compiler and CMake, Qt's Widgets and PrintSupport, JSON for
# design files, CLI11 for corvane-cli's command line, scdoc for the manuals,
# pybind11 and the system Python's headers for the Python module.
packages=(cmake g++ make pkg-config qt6-base-dev libgl-dev nlohmann-json3-dev libcli11-dev scdoc pybind11-dev
  python3-dev)
# Running: Qt's display plugins; the windows' Chinese typefaces, the build
# sheet's typeface and a fallback for Chinese texts.
packages+=(qt6-qpa-plugins fonts-arphic-uming fonts-dejavu-core fonts-wqy-zenhei)
# The Python module's arrays.
packages+=(python3-numpy)
if [ "$run_only" -eq 0 ]; then
  # Testing: GoogleTest and Google Benchmark, a virtual X server, the manual
  # pages read back, the HTML build sheet printed by a real browser, PDFs
  # read back, the windows under a window manager, the exported MAS documents
  # validated against their schemas, the Python module with pytest and pandas,
  # and callgrind for the instructions a design of a sweep costs
  # (scripts/instructions.sh).
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth man-db chromium poppler-utils
    openbox python3-jsonschema python3-pytest python3-pandas valgrind)
fi
packages+=("$@")

if [ "$print" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
