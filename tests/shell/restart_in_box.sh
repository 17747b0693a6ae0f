#!/bin/sh
# Restart game, chosen in the Game menu with the pointer as a user does,
# while a message box is up (the game's code stopped):
# the restarted program holds no more descriptors than the fresh start did
# under the same box, and no child of the old one is left, neither alive
# nor a zombie never reaped, and the program keeps its name. On a display
# of its own. $1: the program,
# $2: x_windows, $3: a folder for this run.
program=$1 windows=$2 dir=$3
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data"
log="$dir/program.log"
write_image "$dir/data/taviks_revar.z64"

start_own_display

starts() { grep -c "config_path = " "$log"; }
# Every stop's box (a function not found, or a break where the game's
# threads meet differently) says that the program ends.
boxes() { grep -c "^The program ends\.$" "$log"; }
# The program's descriptors ("<number> <what>"), and its children's states.
descriptors() { for fd in /proc/"$pid"/fd/*; do echo "${fd##*/} $(readlink "$fd")"; done; }
children() {
    for stat in /proc/[0-9]*/stat; do sed 's/.*) //' "$stat" 2>/dev/null; done | awk -v p="$pid" '$2 == p { print $1 }'
}
window_of_program() { "$windows" list | awk -v pid="$pid" '$6 == pid { print $1; exit }'; }

# Up to the n-th box of this process, the box's process and the window;
# status 2 when the program ended first.
box_up() { [ "$(boxes)" -ge "$1" ] && [ -n "$(children)" ] && [ -n "$(window_of_program)" ]; }
box_up_or_ended() { box_up "$1" || ended; }
wait_for_box() {
    wait_for -e "box $1 never came" box_up_or_ended "$1"
    box_up "$1" || return 2
}

# The empty image leads where the game's threads meet: on a loaded machine
# it may reach a break instruction instead of a missing function, whose box
# serves as well. A run that ended before its box is run again.
attempt=0
while :; do
    attempt=$((attempt + 1))
    [ "$attempt" -le 10 ] || give_up "ended before the box every time"
    # The start-up probe's game stops once the renderer, whose menu Restart
    # is chosen from, is ready (a stop before it sets up no renderer).
    env TAVIK_DATA_DIR="$dir/data" SDL_AUDIODRIVER=dummy STARTUP_PROBE_REPORT="$dir/report.txt" \
        STARTUP_PROBE_RUN_MS=600000 STARTUP_PROBE_SAVE=1 STARTUP_PROBE_STOP=1 "$program" > "$log" 2>&1 &
    pid=$!
    if ! wait_for_box 1; then wait "$pid"; continue; fi
    fresh=$(descriptors | wc -l)
    fresh_children=$(children | wc -l)
    fresh_name=$(cat /proc/"$pid"/comm)
    descriptors > "$dir/fresh_descriptors"

    # The Game menu at the menu bar's left end, then its second item (the
    # window opens at 640x480 on this 1280x720 screen, the menu's font 15
    # pixels high).
    window=$(window_of_program)
    started_anew_or_ended() { [ "$(starts)" -ge 2 ] || ended; }
    choose_from_menu 20 12 40 63 -e "Restart game was never chosen" started_anew_or_ended
    if ! wait_for_box 2; then wait "$pid"; continue; fi
    break
done

# What a process still has in hand as it starts (a file the new window's
# set-up has open) is let go of within a moment; what the old program left
# stays.
settled() {
    now=$(descriptors | wc -l)
    zombies=$(children | grep -c Z)
    now_children=$(children | wc -l)
    [ "$now" -le "$fresh" ] && [ "$zombies" -eq 0 ] && [ "$now_children" -le "$fresh_children" ]
}
if ! wait_for -q "" settled; then
    echo "fresh start:"
    cat "$dir/fresh_descriptors"
    echo "restarted:"
    descriptors
    give_up "restarted with $now descriptors and $now_children children ($zombies zombies), a fresh start has $fresh and $fresh_children"
fi
# The restarted program keeps its name, which ps, top and pgrep look for.
name=$(cat /proc/"$pid"/comm)
for child in $(pgrep -P "$pid"); do kill -9 "$child"; done
kill -9 "$pid"
wait "$pid"
kill "$xvfb" 2>/dev/null
cat "$log"
echo "restarted with $now descriptors, a fresh start has $fresh"
echo "no child left behind"
[ "$name" = "$fresh_name" ] && echo "the restarted program is named $name as before" ||
    echo "the restarted program is named $name, not $fresh_name"
