#!/bin/sh
# The stored ROM changed after the program read it and before the game
# started: another image stored over it, a copy cut in half, a FIFO in its
# place. The start-up probe (the program's start with the test cartridge)
# makes the change between its read and the runtime's start. The box names
# the file and why, the file is left as it stands, and once the box is
# closed (by a SIGTERM) the program ends with status 1. On a display of its
# own. $1: the start-up probe, $2: x_windows, $3: a folder for this run,
# $4: the change ("another", "cut", "fifo").
program=$1 windows=$2 dir=$3 case=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
stored="$dir/data/zadove_test_cartridge.z64"

start_own_display

# Its own session: whatever it starts is found by the session's id.
env TAVIK_DATA_DIR="$dir/data" MESA_SHADER_CACHE_DIR="$dir/shader_cache" SDL_AUDIODRIVER=dummy \
    STARTUP_PROBE_REPORT="$dir/report.txt" STARTUP_PROBE_STORED_ROM="$case" setsid "$program" > "$log" 2>&1 &
pid=$!

# A box carries no id of the program's.
box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
box_up() { grep -qF "Error opening stored ROM!" "$log" && [ -n "$(box_window)" ]; }
wait_for "no box" box_up
echo "the box is on the screen"

sigterm_under_the_box
wait_program_end
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
case "$case" in
    another) [ -f "$stored" ] && [ "$(stat -c %s "$stored")" -gt 0 ] && echo "the file is left as it stands" ;;
    cut) [ -f "$stored" ] && echo "the file is left as it stands, $(stat -c %s "$stored") bytes" ;;
    fifo) [ -p "$stored" ] && echo "the file is left as it stands" ;;
esac
echo "exit=$status"
