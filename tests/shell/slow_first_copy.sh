#!/bin/sh
# The first start on a slow disk: the ROM chosen in the program's picker is
# copied into the data folder, whose flush waits until the test lets it go
# (a preloaded fsync). Within a second or two the program says what it is
# writing, on standard error and in a box; once the disk answers, the copy
# is in place, the box goes and the game's window comes, which is then
# closed (the game stops at once on this image: the close answers its box).
# With $5 "ended", a SIGTERM comes while the copy is on its way: the end
# waits for the copy as for any writer, its notice is then the one box that
# says what becomes of the copy, and once the disk answers the copy is in
# place, the program ends with status 0 and the game never starts (no
# console memory is placed). With $5 "lost", the display is lost while the
# copy is on its way: once the disk answers the copy is in place, and the
# program ends with status 1, its game never started. On a display of its own. $1: the program, $2:
# x_windows, $3: a folder for this run, $4: the preloaded library.
# With $5 "in-place", the copy's data is flushed at once and the flush of
# its folder after the rename never answers: a SIGTERM once the copy is
# under its name is given up at the bound the end's notice names, the copy
# taken away, and the program ends with status 1 (once its box has stayed
# up unanswered), the ROM not stored, as the box says. $1 is then the
# start-up probe, which sets the ROM up as the program's first start does,
# with the end's bound 5 s and its box's wait after a signal 2 s, in place
# of the program's 30 s and 15 s: the end comes at them all the same.
program=$1 windows=$2 dir=$3 shim=$4 ended=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
log="$dir/program.log"
: > "$log"
write_image "$dir/chosen.z64"
start_own_display

gate="$dir/disk_answers"
copy="$dir/data/taviks_revar.z64"
if [ "$ended" = in-place ]; then
    env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data" SLOW_FSYNC_FOLDERS=1 SLOW_FSYNC_GATE="$gate" \
        STARTUP_PROBE_FIRST_COPY=1 STARTUP_PROBE_REPORT="$dir/report.txt" STARTUP_PROBE_END_WRITE_LIMIT_MS=5000 \
        STARTUP_PROBE_END_BOX_MS=2000 TAVIK_DATA_DIR="$dir/data" SDL_AUDIODRIVER=dummy setsid "$program" > "$log" 2>&1 &
    pid=$!
    choose_in_the_picker "$dir/chosen.z64"
    wait_for "the copy never came under its name" test -e "$copy"
    kill -TERM "$pid"
    started=$(date +%s)
    wait_program_end "the program did not end"
    took=$(($(date +%s) - started))
    kill "$xvfb" 2>/dev/null
    cat "$log"
    # For the reader: the bound (5 s) and the box's wait after a signal
    # (2 s); what the folder holds is what the test asks.
    echo "ended $took s after the signal"
    [ -e "$copy" ] && echo "the copy is under its name" || echo "the copy is not there"
    ls "$copy".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
    echo "exit=$status"
    exit 0
fi
env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="/taviks_revar.z64.tmp." SLOW_FSYNC_GATE="$gate" TAVIK_DATA_DIR="$dir/data" \
    SDL_AUDIODRIVER=dummy setsid "$program" > "$log" 2>&1 &
pid=$!
choose_in_the_picker "$dir/chosen.z64"

if [ "$ended" = lost ]; then
    copy_on_its_way() { ls "$copy".tmp.* > /dev/null 2>&1; }
    wait_for "the copy never began" copy_on_its_way
    kill_display
    # The disk answers once the copy's notice has been said, its box shown
    # without a display.
    wait_for "nothing said what the program writes" grep -q "^The program is writing the ROM's copy" "$log"
    touch "$gate"
    wait_program_end "the program did not end"
    cat "$log"
    sed -n '/The connection to the display was lost/,$p' "$log" | grep -E "entrypoint starting|console memory" |
        sed 's/^/after the loss: /'
    cmp -s "$copy" "$dir/chosen.z64" && echo "the copy is whole"
    ls "$copy".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
    echo "exit=$status"
    exit 0
fi
said="The program is writing the ROM's copy $copy: the disk is slow; it goes on once it is written."
wait_for "nothing said what the program writes" grep -qxF "$said" "$log"
# The boxes' sizes: the game that starts from this image stops at once,
# in a box of its own words.
boxes() { "$windows" list | awk '$6 == 0 { print $4 "x" $5 }'; }
box_up() { [ "$(boxes | wc -l)" -eq 1 ]; }
wait_for "no box says what the program writes" box_up
notice=$(boxes)
[ -e "$copy" ] && give_up "the copy was in place before the disk answered"
echo "the box says what is written while the copy is on its way"
if [ "$ended" = ended ]; then
    kill -TERM "$pid"
    finishing="The program is finishing writing the ROM's copy $copy: the disk is slow; it waits up to 30 s for it, and ends once it is written."
    wait_for "the end never said that it finishes the copy" grep -qxF "$finishing" "$log"
    # The copy's own box gives way to the end's notice.
    wait_for "no box says what becomes of the copy" box_up
    echo "the end's notice is the one box while the copy is on its way"
    touch "$gate"
    wait_for -e "the program did not end" ended
    wait_program_end "the program did not end"
    kill "$xvfb" 2>/dev/null
    cat "$log"
    grep -q "console memory" "$log" && echo "the game started"
    cmp -s "$copy" "$dir/chosen.z64" && echo "the copy is whole"
    ls "$copy".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
    echo "exit=$status"
    exit 0
fi
touch "$gate"
wait_window game_window "the game's window never came"
window=$found
copy_in_place_box_gone() { [ -e "$copy" ] && ! boxes | grep -qx "$notice"; }
wait_for "the box stayed after the copy" copy_in_place_box_gone
echo "the copy is in place and its box is gone"
wait_for -e -r 30 '"$windows" close "$window"' "the program did not end" ended
wait_program_end "the program did not end"
kill "$xvfb" 2>/dev/null
cat "$log"
cmp -s "$copy" "$dir/chosen.z64" && echo "the copy is whole"
ls "$copy".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
