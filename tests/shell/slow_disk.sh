#!/bin/sh
# A disk that answers slowly: every flush of a save takes 5 s (a preloaded
# fsync). The game saves, and the window is closed while that write is
# under way: the program says it is finishing the save, waits for it, and
# ends with status 0 with the save on disk. "fails": every flush of a save
# takes 3 s and then fails (EIO), so the write under way when the window
# is closed fails after the end began: the end tells it in its box (never
# the run's notice), which a SIGTERM closes, and the status is 1. On a
# display of its own.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library, $5: the case, "slow" (the default) or "fails".
probe=$1 windows=$2 dir=$3 shim=$4 case=${5:-slow}
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

set -- SLOW_FSYNC_MS=5000
[ "$case" = fails ] && set -- SLOW_FSYNC_MS=3000 SLOW_FSYNC_ERRNO=5
env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" "$@" STARTUP_PROBE_SAVE=1 \
    TAVIK_DATA_DIR="$dir/data" STARTUP_PROBE_REPORT="$dir/report.txt" STARTUP_PROBE_RUN_MS=600000 \
    MESA_SHADER_CACHE_DIR="$dir/shader_cache" SDL_AUDIODRIVER=dummy setsid "$probe" > "$log" 2>&1 &
pid=$!

# The save's write under way: its temporary file is there, the save not yet.
save="$dir/data/saves/zadove_test_cartridge.bin"
tries=0
until ls "$save".tmp.* > /dev/null 2>&1; do
    ended && give_up "ended before the game saved"
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || give_up "the game never saved"
    sleep 0.1
done
[ -e "$save" ] && give_up "the save was on disk before the window was closed"
wait_window game_window "no window to close"
"$windows" close "$found"
if [ "$case" = fails ]; then
    # The end's box: it carries no process id.
    last="(Input/output error). The progress of this run since the last save that reached the file is lost."
    tries=0
    until grep -qF -- "$last" "$log" && [ -n "$("$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }')" ]; do
        ended && give_up "ended before the end's box"
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || give_up "no box that says: $last"
        sleep 0.1
    done
    echo "the end's box is up"
    close_box_with_sigterm
fi
wait_program_end "the program did not end"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
if [ "$(od -An -tu1 -N1 "$save" 2>/dev/null | tr -d ' ')" = 1 ]; then echo "the save is on disk"; else echo "no save"; fi
echo "exit=$status"
