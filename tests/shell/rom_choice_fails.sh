#!/bin/sh
# A ROM chosen in the program's picker at its first start that cannot be
# used: the box says why, and once it is closed (by a SIGTERM) the program
# ends with status 1. The choice is another game ("refused"), or the right
# image that cannot be stored (no file may grow past 1 MiB: "unstored"; the
# disk is full, its flush failing with ENOSPC through the library $5:
# "full"). On a display of its own. $1: the program, $2: x_windows, $3: a
# folder for this run, $4: the case.
program=$1 windows=$2 dir=$3 case=$4 shim=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data"
log="$dir/program.log"
# A 16 MiB big-endian image with the game's internal name at 0x20, or
# another's.
name="TAVIK'S REVAR       "
[ "$case" = refused ] && name="ANOTHER GAME        "
{
    printf '\200\067\022\100'
    head -c 28 /dev/zero
    printf '%s' "$name"
    head -c $((16 * 1024 * 1024 - 52)) /dev/zero
} > "$dir/chosen.z64"

start_own_display

(
    # A write past 1 MiB fails (EFBIG) instead of ending the program.
    if [ "$case" = unstored ]; then trap '' XFSZ && ulimit -f 1024; fi
    # The copy's temporary file, "<file>.tmp.XXXXXX", does not reach the disk.
    if [ "$case" = full ]; then
        export LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="/taviks_revar.z64.tmp." SLOW_FSYNC_ERRNO=28
    fi
    exec env TAVIK_DATA_DIR="$dir/data" SDL_AUDIODRIVER=dummy "$program"
) > "$log" 2>&1 &
pid=$!
# The picker (the program's only window at first), then the path typed into
# it as a user would, then the box.
wait_for_window() {
    tries=0
    found=""
    while [ -z "$found" ]; do
        kill -0 "$pid" 2>/dev/null || give_up "ended before $1"
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || give_up "$1 never came: $("$windows" list)"
        sleep 0.1
        found=$("$windows" list | awk "$2" | head -n 1)
    done
}
wait_for_window "the picker" '/Choose your USA/'
until grep -q "waiting for the ROM to be chosen" "$log"; do sleep 0.1; done
# Typed again, the old text selected, while the picker takes no file: keys
# that come before the picker is ready for them are lost.
tries=0
until grep -q "the file dialog closed" "$log"; do
    kill -0 "$pid" 2>/dev/null || give_up "ended at the picker"
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || give_up "the picker took no file: $("$windows" list)"
    if [ $((tries % 50)) -eq 1 ]; then
        "$windows" locate "$(echo "$found" | cut -d' ' -f1)" "$dir/chosen.z64
" || give_up "could not type into the picker"
    fi
    sleep 0.1
done
wait_for_window "the box" '$6 == 0'
# Repeated, in case one lands before the box watches for it.
tries=0
while kill -0 "$pid" 2>/dev/null && ! grep -q "the message box closed" "$log"; do
    kill -TERM "$pid" 2>/dev/null
    tries=$((tries + 1))
    [ "$tries" -le 150 ] || give_up "SIGTERM did not close the box"
    sleep 0.2
done
wait "$pid"
status=$?
kill "$xvfb" 2>/dev/null
cat "$log"
# Nothing half-written is left in the data folder either.
[ -z "$(ls -A "$dir/data")" ] && echo "nothing was stored"
echo "exit=$status"
