#!/bin/sh
# A ROM chosen in the program's picker at its first start that cannot be
# used: the box says why, and once it is closed (by a SIGTERM) the program
# ends with status 1. The picker itself lies within the screen. The choice is another game ("refused"), or the right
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
# The file chosen in the picker, then the box.
choose_in_the_picker "$dir/chosen.z64"
wait_for "the box never came" window_matching '$6 == 0'
sigterm_until "the message box closed" "SIGTERM did not close the box"
wait "$pid"
status=$?
kill "$xvfb" 2>/dev/null
cat "$log"
echo "$picker_place"
# Nothing half-written is left in the data folder either.
[ -z "$(ls -A "$dir/data")" ] && echo "nothing was stored"
echo "exit=$status"
