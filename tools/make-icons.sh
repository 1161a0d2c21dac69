#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the programs' icons (assets/icons/*.svg) into the PNG sizes that
# are installed beside the SVGs. Needs rsvg-convert (Debian: librsvg2-bin).
# Run it again after changing an SVG and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/../assets/icons"
for svg in *.svg; do
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$size/${svg%.svg}.png"
  done
done
