#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Quillo Chat.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the program runs on a
# virtual X display of its own, where nobody can see it; use quillo-term
# on such machines instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target QuilloChat

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/QuilloChat "$@"
fi
exec tools/with-xvfb.sh build/bin/QuilloChat "$@"
