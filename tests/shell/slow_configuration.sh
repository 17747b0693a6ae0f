#!/bin/sh
# A first start on a disk that answers only when the test says so: every
# flush of the renderer's configuration (orva.json, written at the first
# start) waits for a gate file (a preloaded fsync). The window shows the
# game while that write is held; the window is then closed, the program
# says it is finishing that file, the gate opens, and the program ends with
# status 0 and the file on disk. With "failing" the flush fails instead
# (EIO): the end names the file and why, and the status is 1. With
# "failing_at_once" every flush fails at once: the failure is told while the
# game runs, once, in a notice the game goes on after, and again by the end,
# as the start's own write (no change of the user's is told lost). On a
# display of its own.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library, $5: "slow", "failing" or "failing_at_once".
probe=$1 windows=$2 dir=$3 shim=$4 case=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
case $case in
    failing) set -- SLOW_FSYNC_GATE="$dir/gate" SLOW_FSYNC_ERRNO=5 ;;
    failing_at_once) set -- SLOW_FSYNC_ERRNO=5 ;;
    *) set -- SLOW_FSYNC_GATE="$dir/gate" ;;
esac
start_own_display

program_env "$@" LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/home/" HOME="$dir/home" setsid "$probe" > "$log" 2>&1 &
pid=$!

# The renderer's configuration: in the home's own folder, as it has no
# .config folder.
config="$dir/home/.taviks_revar_zadove/orva.json"
wait_window game_window "no game window"
if [ "$case" = failing_at_once ]; then
    notice="Failed to write to the renderer's configuration file $config (Input/output error). The game goes on once this box is closed, but what is changed in it is not kept until a write reaches the file: each change tries again."
    wait_for "the failure was not told while the game runs" grep -qF -- "$notice" "$log"
    echo "the failure is told while the game runs"
    # The end's box tells it again; SIGTERM closes it.
    "$windows" close "$found"
    wait_program_end "the program did not end" TERM
    told=$(grep -cF -- "$notice" "$log")
    [ "$told" -eq 1 ] || give_up "the notice was said $told times"
else
    # The game's picture: the middle of the window, read back from the
    # server, is not black.
    pictured() { colour=$("$windows" pixel "$found" 320 240) && [ -n "$colour" ] && [ "$colour" != 000000 ]; }
    wait_for "no picture while the configuration is written" pictured
    echo "the window shows the game"
    if [ -e "$config" ]; then echo "the configuration was on disk before its flush"; fi
    ls "$config".temp > /dev/null 2>&1 && echo "its write is under way"

    "$windows" close "$found"
    if [ "$case" = failing ]; then
        touch "$dir/gate"
        # The end's box tells the failure; SIGTERM closes it.
        wait_program_end "the program did not end" TERM
    else
        wait_for "the end never said it waits for the configuration" \
            grep -q "finishing writing the renderer's configuration file" "$log"
        touch "$dir/gate"
        wait_program_end "the program did not end"
    fi
fi
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
if grep -q '"configuration"' "$config" 2>/dev/null; then echo "the configuration is on disk"; else echo "no configuration"; fi
echo "exit=$status"
