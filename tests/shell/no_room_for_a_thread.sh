#!/bin/sh
# The console's memory is reserved, and then a thread cannot be made: the
# address-space limit leaves no room for its stack (the library $2, loaded
# ahead of the C library, sets it once the reservation is made, at its
# "thread" step). The message
# names the limit, nothing blames the graphics driver, status 1.
# With "display" ($4), on a display of its own, before the game window
# exists: the stop's box is on the screen all the same (without the window
# it never gets), and a SIGTERM under it, with no thread to spare, ends the
# program.
# With a limit of threads ($6), $2 is the thread-limit library in its
# place: it refuses a thread once $6 run, as RLIMIT_NPROC does, from the
# program's first thread on, before any box could be shown (the boxes' own
# thread with 1, the end's signal thread with 2, the ROM's read-ahead with
# 3; $7, a setting such as TAVIK_WATCH_ADDRS, may start another first). The
# stop names the thread and the limit; with no display its words on
# standard error are the last, and nothing follows them of the box that
# could not be shown; on a display the box is on the
# screen, shown on the thread that stopped, as no other can be had for it,
# and its close ends the program; with "term" ($8), a SIGTERM under it
# does, with status 1 and the signal said, the signal thread's refusal
# among them.
# $1: the program, $2: the library, $3: a folder for this run, $5: x_windows.
program=$1 library=$2 dir=$3 shown=$4 windows=$5 threads=$6 setting=$7 answer=$8 seen=""
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
log="$dir/log"
write_image "$dir/data/taviks_revar.z64"
set -- env
[ "$shown" = display ] || set -- env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy
set -- "$@" TAVIK_DATA_DIR="$dir/data" SDL_AUDIODRIVER=dummy LD_PRELOAD="$library" ${setting:+"$setting"}
if [ -n "$threads" ]; then
    set -- "$@" THREAD_LIMIT="$threads"
else
    set -- "$@" ADDRESS_SPACE_LIMIT_AT=thread
fi
if [ "$shown" = display ]; then
    start_own_display
    "$@" setsid "$program" > "$log" 2>&1 &
    pid=$!
    # A box carries no process id.
    box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
    wait_window box_window "no box came for the stop"
    seen="the stop's box is on the screen"
    if [ -n "$threads" ] && [ "$answer" != term ]; then
        # Its close, as a user's: the end's signals may have no handler yet.
        "$windows" close "$found"
        wait_program_end "the box's close did not end the program"
    else
        sigterm_under_the_box
        wait_program_end "SIGTERM did not end the program under the stop's box"
    fi
    wait_session_gone
    kill "$xvfb" 2>/dev/null
else
    "$@" "$program" > "$log" 2>&1
    status=$?
fi
cat "$log"
[ -z "$seen" ] || echo "$seen"
echo "exit=$status"
# A machine that cannot reserve the console memory at all cannot show it.
if grep -q "^Failed to allocate memory!" "$log"; then
    echo "the console memory cannot be reserved here"
    exit 77
fi
