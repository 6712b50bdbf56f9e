#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need and
# that this machine does not have yet. Quiet and quick when nothing is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-dev clang-format clang-tidy
  libgtk-3-dev libfluidsynth-dev libpulse-dev fluidsynth
  fonts-ipafont-gothic fluid-soundfont-gm timgm6mb-soundfont
  fonts-noto-cjk fonts-vlgothic fonts-takao-gothic
  libgtest-dev googletest
  xvfb xauth xdotool wmctrl openbox x11-utils x11-apps imagemagick
  pulseaudio pulseaudio-utils sox
  dbus-daemon dbus-bin at-spi2-core libatk-adaptor python3-pyatspi gir1.2-atspi-2.0
  weston appstream
  debhelper dpkg-dev lintian man-db
  playerctl python3-dbusmock
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
