#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private Xvfb display chosen by the X server itself,
# and stops that server afterwards.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 30 number <"$fifo"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
echo "No display found: running on the virtual display $DISPLAY (not visible)." >&2
"$@"
