#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the project needs to build, run and test.
# This is the one list; README's commands and CI both use it.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libxcb1-dev libxcb-xtest0-dev libreadline-dev
  libwayland-dev wayland-protocols qt6-base-private-dev libice-dev libsm-dev libfontconfig-dev
  # Qt's own texts (standard buttons, the font and colour dialogs) in the
  # chat's languages
  qt6-translations-l10n
  # tests, benchmarks, fuzzing and the sanitizer build
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm-14 clang-format
  # LAN tests (network namespaces), a display for machines without one, keys,
  # clicks and a tray host for the tests on it, and xprop to read what a
  # window tells the desktop
  iproute2 xvfb xauth xdotool trayer x11-utils
  # a window manager that frames windows, for the placement tests
  openbox
  # a session bus of the tests' own, for the desktop notification and tray
  # tests, and headless Wayland compositors with Qt's Wayland plugin (sway
  # marks a window that asks for attention)
  dbus-daemon weston sway qt6-wayland
  # what a screen reader reads: the accessibility bus and its registry, and
  # Python's reader of it (the accessibility tests; gdbus waits for the bus)
  at-spi2-core python3-pyatspi libglib2.0-bin
  # a saved session must open in a word processor: converted and inspected
  libreoffice-writer-nogui poppler-utils fonts-dejavu-core
  # the Debian package and the validators of its desktop files
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
