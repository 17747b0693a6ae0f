#!/bin/sh
# The first start on a slow disk, ended by a signal (SIGTERM) while the ROM's
# copy is on its way: the end waits for the copy as for any writer. Its
# notice is then the one box that says what becomes of the copy; once the
# disk answers (the test lets the preloaded fsync go) the copy is in place,
# the program ends with status 0, and the game never starts: no game window,
# no console memory. With $5 "late" the disk answers only after the end's
# 30 s bound (every fsync 40 s): the copy is given up, not stored and
# nothing of it left, and the status is 1. On a display of its own. $1: the
# program, $2: x_windows, $3: a folder for this run, $4: the preloaded
# library.
program=$1 windows=$2 dir=$3 shim=$4 when=${5:-soon}
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
log="$dir/program.log"
: > "$log"
write_image "$dir/chosen.z64"
start_own_display

gate="$dir/disk_answers"
if [ "$when" = late ]; then
    slow="SLOW_FSYNC_MS=40000"
else
    slow="SLOW_FSYNC_GATE=$gate"
fi
env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="/taviks_revar.z64.tmp." "$slow" TAVIK_DATA_DIR="$dir/data" \
    SDL_AUDIODRIVER=dummy setsid "$program" > "$log" 2>&1 &
pid=$!
choose_in_the_picker "$dir/chosen.z64"

copy="$dir/data/taviks_revar.z64"
said="The program is writing the ROM's copy $copy: the disk is slow; it goes on once it is written."
wait_for "nothing said what the program writes" grep -qxF "$said" "$log"
# The boxes up, by their windows (a box carries no process id).
boxes() { "$windows" list | awk '$6 == 0 { print $1 }'; }
box_up() { [ "$(boxes | wc -l)" -eq 1 ]; }
wait_for "no box says what the program writes" box_up
kill -TERM "$pid"
finishing="The program is finishing writing the ROM's copy $copy: the disk is slow; it waits up to 30 s for it, and ends once it is written."
wait_for "the end never said that it finishes the copy" grep -qxF "$finishing" "$log"
# The copy's own box gives way to the end's notice: one box.
wait_for "no box says what becomes of the copy" box_up
echo "boxes up while the end waits: $(boxes | wc -l)"
[ "$when" = late ] || touch "$gate"
wait_for -e "the program did not end" ended
wait_program_end "the program did not end"
kill "$xvfb" 2>/dev/null
cat "$log"
grep -q "console memory" "$log" && echo "the game started"
if [ -e "$copy" ]; then
    cmp -s "$copy" "$dir/chosen.z64" && echo "the copy is whole" || echo "the copy is not whole"
else
    echo "no copy stored"
fi
ls "$copy".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
