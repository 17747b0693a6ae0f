#!/bin/sh
# A message box of the running program is on the screen, and no process of
# the program outlives it. The box is either the save's (the save cannot be
# written: "saves" is a file), over the window, which with the box up is
# closed ("close": the end's box says the last save failed too, and a second
# close ends the program), or the program is killed
# ("kill") or the display goes ("display"); or the one that says the window
# cannot be opened (no Vulkan driver: "no_vulkan"), which a SIGTERM closes,
# and the program ends with status 1. On a display of its own, so that no
# other test's window is taken for the program's. $1: the start-up probe,
# $2: x_windows, $3: a folder for this run, $4: the case.
probe=$1 windows=$2 dir=$3 case=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache"
log="$dir/program.log"
if [ "$case" = no_vulkan ]; then
    set -- VK_ICD_FILENAMES="$dir/no_driver.json"
    said="The game window could not be opened"
else
    echo > "$dir/data/saves"
    set -- STARTUP_PROBE_SAVE=1
    said="Failed to write to the save file"
fi

start_own_display

# Its own session: whatever it starts is found by the session's id.
program_env "$@" setsid "$probe" > "$log" 2>&1 &
pid=$!


# The window (it carries the program's id) and the box (it carries none):
# only the program's windows are on this display.
window="" box=""
box_and_window() {
    listed=$("$windows" list)
    window=$(echo "$listed" | awk -v pid="$pid" '$6 == pid { print; exit }')
    box=$(echo "$listed" | awk -v pid="$pid" '$6 != pid { print; exit }')
    [ -n "$box" ] && { [ -n "$window" ] || [ "$case" = no_vulkan ]; }
}
wait_for "no window and box" box_and_window
grep -q "$said" "$log" || give_up "a box that is not the one looked for"
echo "box: $box"
echo "$box" | awk '{ if ($2 >= 0 && $3 >= 0 && $2 + $4 <= 1280 && $3 + $5 <= 720) print "the box is on the screen"
                     else print "the box is past the screen'"'"'s edge" }'

case $case in
    close)
        # The end writes the save, which fails again: its box says the
        # progress is lost, and a second close answers it.
        "$windows" close "$(echo "$window" | cut -d' ' -f1)"
        wait_for "the end did not tell the last save's loss" grep -q "is lost" "$log"
        "$windows" close "$(echo "$window" | cut -d' ' -f1)"
        ;;
    kill) kill -9 "$pid" ;;
    display) kill "$xvfb" ;;
    no_vulkan)
        sigterm_until "the message box closed" "SIGTERM did not close the box"
        ;;
esac
# The program's end, then its last process's.
wait_program_end
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
echo "no process left"
echo "exit=$status"
