#!/bin/sh
# A display the tests start keeps what a client left on it once the last
# client has gone, and so answers whoever comes next: a mark set on its root
# window by one client is read by the next, which comes only once the
# server has let the first go. A server that resets once its last client
# has gone would drop a client that came meanwhile (the program, started as
# a look at the windows ends).
# $1: a folder for this run; $2: "test", the shell tests' own display
# (start_own_display); "suite", the one the test command starts
# (scripts/own-display.sh); "on", the display DISPLAY names, for the latter.
dir=$1 display=$2
. "$(dirname "$0")/own_display.sh"
command -v Xvfb > /dev/null && command -v xprop > /dev/null || { echo "needs Xvfb and xprop"; exit 77; }
case "$display" in
    test)
        rm -rf "$dir" && mkdir -p "$dir" || exit 1
        start_own_display
        ;;
    suite)
        rm -rf "$dir" && mkdir -p "$dir" || exit 1
        exec bash "$(dirname "$0")/../../scripts/own-display.sh" sh "$0" "$dir" on
        ;;
esac
log="$dir/marks.log"
: > "$log"
xprop -root -f ZADOVE_DISPLAY_MARK 8s -set ZADOVE_DISPLAY_MARK kept >> "$log" 2>&1 || give_up "no mark could be set"
let_go() { [ "$(display_clients)" -eq 0 ]; }
wait_for -e "the server never let the client go" let_go
xprop -root ZADOVE_DISPLAY_MARK
[ -z "${xvfb:-}" ] || kill "$xvfb"
