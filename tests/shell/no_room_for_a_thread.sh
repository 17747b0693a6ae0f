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
# $1: the program, $2: the library, $3: a folder for this run.
program=$1 dir=$3 seen=""
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
log="$dir/log"
write_image "$dir/data/taviks_revar.z64"
if [ "$4" = display ]; then
    windows=$5
    start_own_display
    env TAVIK_DATA_DIR="$dir/data" SDL_AUDIODRIVER=dummy ADDRESS_SPACE_LIMIT_AT=thread LD_PRELOAD="$2" setsid "$program" > "$log" 2>&1 &
    pid=$!
    # A box carries no process id.
    box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
    wait_window box_window "no box came for the stop"
    seen="the stop's box is on the screen"
    sigterm_under_the_box
    wait_program_end "SIGTERM did not end the program under the stop's box"
    wait_session_gone
    kill "$xvfb" 2>/dev/null
else
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_DATA_DIR="$dir/data" \
        ADDRESS_SPACE_LIMIT_AT=thread LD_PRELOAD="$2" "$program" > "$log" 2>&1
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
