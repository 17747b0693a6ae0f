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
# The picker (the program's only window at first), then the path typed into
# it as a user would, then the box.
window_matching() { found=$("$windows" list | awk "$1" | head -n 1) && [ -n "$found" ]; }
wait_for "the picker never came" window_matching '/Choose your USA/'
# With no window manager to keep it there, the picker is on the screen, its
# buttons within it.
picker=$(echo "$found" | awk '{ if ($2 >= 0 && $3 >= 0 && $2 + $4 <= 1280 && $3 + $5 <= 720) print "the picker lay within the screen"
                                else print "the picker reached past the 1280x720 screen: " $0 }')
wait_for "the program never waited for the ROM" grep -q "waiting for the ROM to be chosen" "$log"
# Typed again every 5 s, the old text selected, while the picker takes no
# file: keys that come before the picker is ready for them are lost.
type_the_path() {
    "$windows" locate "$(echo "$found" | cut -d' ' -f1)" "$dir/chosen.z64
" || give_up "could not type into the picker"
}
wait_for -r 50 type_the_path "the picker took no file" grep -q "the file dialog closed" "$log"
wait_for "the box never came" window_matching '$6 == 0'
sigterm_until "the message box closed" "SIGTERM did not close the box"
wait "$pid"
status=$?
kill "$xvfb" 2>/dev/null
cat "$log"
echo "$picker"
# Nothing half-written is left in the data folder either.
[ -z "$(ls -A "$dir/data")" ] && echo "nothing was stored"
echo "exit=$status"
