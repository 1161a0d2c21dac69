#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one program in a throwaway network namespace, with a home of its own,
# so that nothing it sends can leave this machine: the namespace holds only
# loopback and a veth pair whose ends both stay in it, one 10.77.0.1/24
# (its broadcast 10.77.0.255 reaches only the other end). Namespace and home are
# removed when the program ends.
# Needs root (sudo is used otherwise). X programs reach the display through
# its socket file, so DISPLAY keeps working.
#
#   tools/netns-run.sh build/bin/quillo-term --nick Probe
#   KEEP_HOME=1 tools/netns-run.sh build/bin/QuilloChat   # home is printed and kept
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
ns="quillo-run-$$-$RANDOM"
home=$(mktemp -d "${TMPDIR:-/tmp}/quillo-run-home.XXXXXX")
cleanup() {
  "${sudo[@]}" ip netns delete "$ns" 2>/dev/null || true
  if [ "${KEEP_HOME:-0}" = 1 ]; then echo "home kept: $home" >&2; else rm -rf "$home"; fi
}
trap cleanup EXIT

"${sudo[@]}" ip netns add "$ns"
"${sudo[@]}" ip -n "$ns" link set lo up
"${sudo[@]}" ip -n "$ns" link add quillo0 type veth peer name quillo1
"${sudo[@]}" ip -n "$ns" addr add 10.77.0.1/24 broadcast 10.77.0.255 dev quillo0
"${sudo[@]}" ip -n "$ns" link set quillo0 up
"${sudo[@]}" ip -n "$ns" link set quillo1 up
mkdir -p "$home/tmp" "$home/.config" "$home/.cache" "$home/.local/share" "$home/Documents"

# The program runs as the calling user, not as root, when sudo was needed.
as_user=()
[ ${#sudo[@]} -eq 0 ] || as_user=(sudo -u "$(id -un)" --preserve-env=DISPLAY,WAYLAND_DISPLAY,XAUTHORITY)
set +e
"${sudo[@]}" ip netns exec "$ns" "${as_user[@]}" env HOME="$home" TMPDIR="$home/tmp" \
  XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  XDG_DOCUMENTS_DIR="$home/Documents" "$@"
status=$?
set -e
exit $status
