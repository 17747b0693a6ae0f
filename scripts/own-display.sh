#!/usr/bin/env bash
# Runs a command on an X server of its own (1280x720), with DISPLAY naming
# it, and ends the server once the command has ended; the command's status
# is this script's.
#
#   bash scripts/own-display.sh COMMAND [ARG...]
#
# The server takes a display number no other server has, as it binds it
# (-displayfd): a number found free by a look at the lock files, as
# `xvfb-run -a` finds one, can be taken by another server between the look
# and the start. It never resets: a server resets once its last client has
# gone, and drops a client that comes meanwhile, which then finds no display;
# on the suite's display, one test's last window going is another's start.
set -euo pipefail
work=$(mktemp -d)
exec {numbers}< <(exec Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>&1 >/dev/null 2>"$work/xvfb.log")
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
# The number comes once the server accepts connections; nothing, once it
# ended without.
if ! read -r number <&"$numbers" || [ -z "$number" ]; then
    cat "$work/xvfb.log" >&2
    echo "own-display: Xvfb did not start" >&2
    exit 1
fi
# The server takes no cookie: one kept for another display is no use here.
unset XAUTHORITY
set +e
DISPLAY=":$number" "$@"
status=$?
set -e
exit "$status"
