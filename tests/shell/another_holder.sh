#!/bin/sh
# Another program holds mods.json's temporary file under its lock (flock(1),
# stopped in its write) from before the start to the end. The start's
# write of mods.json waits for it and gives up: told while the game runs as
# another program's hold, naming the file it holds, never as a busy device.
# The window's close: the end says another program is writing mods.json,
# not that the disk is slow, its wait gives up within the end's bound, and
# its box tells the write that failed in the same words (SIGTERM closes
# it). The other's file is left to it, and nothing of the program's is left
# under a temporary name. The start-up probe waits 4 s for another
# program's file and its end's bound is 10 s, in place of the program's
# 10 s and 30 s: each wait gives up at them all the same. On a display of
# its own.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run.
probe=$1 windows=$2 dir=$3
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

list="$dir/data/mods.json"
flock "$list.temp" sh -c "while [ ! -e '$dir/gate' ]; do sleep 0.1; done" > /dev/null 2>&1 &
holder=$!
# However this script ends, the other program lets go.
trap 'touch "$dir/gate"' EXIT
# Its file is there and locked (what the waits below look at is the holder).
pid=$holder
held() { [ -e "$list.temp" ] && ! flock -n "$list.temp" true; }
wait_for "the other program never held the file" held
program_env HOME="$dir/home" STARTUP_PROBE_OTHER_WRITER_WAIT_MS=4000 STARTUP_PROBE_END_WRITE_LIMIT_MS=10000 \
    setsid "$probe" > "$log" 2>&1 &
pid=$!

held="another program holds $list.temp, its own write of the file, and did not finish it within"
wait_window game_window "no game window"
wait_for "the hold was not told while the game runs" grep -qF -- "$held" "$log"
echo "the hold is told while the game runs"
"$windows" close "$found"
closed=$(date +%s)
wait_for "the end never said another program is writing mods.json" \
    grep -qF -- "another program is writing $list too" "$log"
echo "the end says another program is writing mods.json"
wait_for "the end's box never came" grep -q "^The program ends\.$" "$log"
wait_program_end "the program did not end" TERM
took=$(($(date +%s) - closed))
touch "$dir/gate"
wait "$holder"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
[ "$took" -le 10 ] && echo "it ended within the end's bound" || echo "it ended $took s after the close"
echo "the other's file: $(ls "$list.temp" 2>/dev/null)"
left=$(find "$dir/data" "$dir/home" \( -name '*.temp' -o -name '*.tmp.*' \) ! -path "$list.temp")
[ -z "$left" ] && echo "no temporary file of its own left" || echo "left: $left"
echo "exit=$status"
