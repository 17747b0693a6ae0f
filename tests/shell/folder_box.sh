#!/bin/sh
# Tools > Open data folder, chosen with the pointer as a user does, where
# the folder cannot be shown (no program to open folders on the search
# path): its box names the game window its parent (WM_TRANSIENT_FOR), the
# game is held behind it, and the window's close, taken while the box is
# up, ends the program. The test cartridge's program, on a display of its
# own; "framed": the game window in a frame as a window manager puts it,
# "bare": as it stands with none. $1: the start-up probe, $2: x_windows,
# $3: a folder for this run, $4: the case.
program=$1 windows=$2 dir=$3 case=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/bin" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
setsid=$(command -v setsid) || { echo "no setsid"; exit 77; }

start_own_display

# Its own session: whatever it starts is found by the session's id. The
# search path holds nothing, xdg-open least of all.
program_env PATH="$dir/bin" "$setsid" "$program" > "$log" 2>&1 &
pid=$!

# A box carries no process id (nor does the frame).
frame=none
box_window() { "$windows" list | awk -v pid="$pid" -v frame="$frame" '$6 != pid && $1 != frame { print $1; exit }'; }
wait_window game_window "no game window"
window=$found
if [ "$case" = framed ]; then
    frame=$("$windows" frame "$window") || give_up "the window could not be framed"
fi
failure="Could not open the folder $dir/data: the program that opens folders, xdg-open, could not be started"

# The Tools menu on the menu bar (the window opens at 640x480 on this
# 1280x720 screen, the menu's font 15 pixels high), then its first item.
choose_from_menu 300 12 320 40 "Open data folder was never chosen" grep -qF -- "$failure" "$log"
wait_window box_window "no box on the screen"
box=$found
check_box_parent "$box" "$window"
# Held behind the box: the pause's last word says so (the menu's own pause
# may have lasted into the box's).
held() { [ "$(grep '^\[game\] ' "$log" | tail -n1)" = "[game] Paused" ]; }
wait_for "the game was not held behind the box" held
echo "the game is held behind the box"

# The user closes the game window while the box is up.
"$windows" close "$window"
wait_program_end "the window's close was not taken while the box was up"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
echo "exit=$status"
