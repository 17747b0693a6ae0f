#!/bin/sh
# The game's code stops (the synthetic image reaches its first missing
# function, or on a loaded machine a break): standard error says so once, a box says what stopped and that
# the program ends, and the user closing the game window under that box
# ends the program with status 1. A stop that came while the window was
# being made leaves it unshown: the box, alone, is closed then. On a
# display of its own.
# $1: the program, $2: x_windows, $3: a folder for this run.
program=$1 windows=$2 dir=$3
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
write_image "$dir/data/taviks_revar.z64"
start_own_display

program_env setsid "$program" > "$log" 2>&1 &
pid=$!

box_up() { grep -q "^The program ends\.$" "$log" && box=$(box_window) && [ -n "$box" ]; }
wait_for "no stop's box" box_up
echo "the stop's box is up"
window=$(game_window)
if [ -n "$window" ]; then
    "$windows" close "$window"
else
    echo "the stop came before the game window was shown"
    "$windows" close "$box"
fi
wait_program_end "the program did not end when its window or box was closed"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
echo "told $(grep -c -e "^Failed to find function at 0x" -e "^Encountered break at original vram 0x" "$log") times"
echo "exit=$status"
