#!/bin/sh
# The program waiting for the user ends on SIGTERM. Needs a display. The
# case ($3):
#   picker  in its ROM picker (no ROM stored), with SDL's dummy video for
#           the window: the dialog closes, and the program exits with
#           status 0.
#   box     under the message box that says the data folder cannot be
#           created (its parent is a file): the program ends through its
#           one end, and the box goes with it (status 1). SDL's own video
#           driver for the display, not the dummy one: SDL's X11 box reads
#           the display's data of the driver in use; and a font for the box.
# $1: the program, $2: a folder for this run, $3: the case.
program=$1 dir=$2 case=$3
. "$(dirname "$0")/own_display.sh"
[ -n "$DISPLAY" ] || { echo "no display for the $case"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir" || exit 1
log="$dir/program.log"
: > "$log"
# Each case: the program's environment, and the line that says it waits
# for the user.
case $case in
    picker)
        set -- TAVIK_DATA_DIR="$dir" SDL_VIDEODRIVER=dummy
        waiting="waiting for the ROM to be chosen"
        ;;
    box)
        echo > "$dir/file"
        set -- TAVIK_DATA_DIR="$dir/file/data"
        waiting="Could not create the data folder"
        ;;
    *)
        echo "no case $case"
        exit 1
        ;;
esac
env "$@" SDL_AUDIODRIVER=dummy "$program" > "$log" 2>&1 &
pid=$!

wait_for "the program never waited for the user ($waiting)" grep -q "$waiting" "$log"
# The program's own handler takes the signal: it is in place from the
# program's start (SDL is told to install none), and under the dialog and
# the box alike it ends the program through its one end. Sent again until
# the program says it took it, and not after: one more could land while
# the program is still ending, after its handler is gone (a sanitizer's
# leak check at exit takes that long).
sigterm_until "Signal 15" "SIGTERM did not end the program"
wait "$pid"
status=$?
cat "$log"
if [ "$case" = box ] && grep -q "the message box could not be shown" "$log"; then
    echo "no message box could be shown on this display"
    exit 77
fi
echo "exit=$status"
