#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Corvane
# need, and only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  xvfb xauth fonts-arphic-uming scdoc man-db
  # The build sheet's typeface, and a fallback for Chinese texts.
  fonts-dejavu-core fonts-wqy-zenhei
  # Tests only: the HTML build sheet printed by a real browser, PDFs read back,
  # the windows under a window manager, design files checked against their
  # JSON Schema.
  chromium poppler-utils openbox python3-jsonschema
)
# Design files are JSON.
packages+=(nlohmann-json3-dev)
# The command line of corvane-cli is read by CLI11.
packages+=(libcli11-dev)
packages+=("$@")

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
