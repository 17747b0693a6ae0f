#!/bin/sh
# A thread limit reached while the program starts (the library $4, loaded
# ahead of the C library, refuses a thread once $5 run, as RLIMIT_NPROC
# does): a thread of the program's cannot be made, and neither can the
# box's own helpers. The box is shown all the same, with the game window as
# its parent (WM_TRANSIENT_FOR), and says which thread could not be made;
# the window's close under it ends the program with status 1. The test
# cartridge's program, on a display of its own. $1: the start-up probe, $2:
# x_windows, $3: a folder for this run.
program=$1 windows=$2 dir=$3 shim=$4 limit=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
setsid=$(command -v setsid) || { echo "no setsid"; exit 77; }

start_own_display

env LD_PRELOAD="$shim" THREAD_LIMIT="$limit" TAVIK_DATA_DIR="$dir/data" STARTUP_PROBE_REPORT="$dir/report.txt" \
    STARTUP_PROBE_RUN_MS=600000 MESA_SHADER_CACHE_DIR="$dir/shader_cache" SDL_AUDIODRIVER=dummy \
    "$setsid" "$program" > "$log" 2>&1 &
pid=$!

# A box carries no process id.
box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
wait_window game_window "no game window"
window=$found
wait_window box_window "no box on the screen"
box=$found
echo "the box is on the screen"
check_box_parent "$box" "$window"
"$windows" close "$window"
wait_program_end "the window's close was not taken while the box was up"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
echo "exit=$status"
