#!/bin/sh
# The display going away while the program shows a message box (the game
# reaches code it has no function for): the program ends with status 1
# within a moment, and so does the box's own process; the box's words, that
# the program ends, are the last it says. The display
# is an X server of this test's own, killed under the program once the box
# is on it. $1: the program, $2: x_windows, $3: a folder for this run, $4
# (optional): a signal the program meets with the display gone, before any
# of its connections has noticed: SEGV as a driver's fault on the lost
# connection, PIPE as a write to it; $5: the thread it is met on, by name
# (the main thread when empty), as a fault or a broken pipe is the thread's
# that met it. The program is stopped meanwhile, so that the signal comes
# first.
program=$1 windows=$2 dir=$3 signal=$4 thread=$5
. "$(dirname "$0")/own_display.sh"
command -v Xvfb > /dev/null || { echo "needs Xvfb for a display of its own"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
# Standard error; the program's output is apart.
log="$dir/program.log"
# A synthetic image with the game's name: accepted when no hash is built in.
image="$dir/data/taviks_revar.z64"
head -c 16777216 /dev/zero > "$image"
printf '\200\067\022\100' | dd of="$image" conv=notrunc status=none
printf "TAVIK'S REVAR" | dd of="$image" bs=1 seek=32 conv=notrunc status=none

start_own_display

# The game reads an empty image: where it goes depends on how its threads
# meet, and on a loaded machine it may reach a break instruction instead of
# a missing function; either stop's box says that the program ends.
says_it_ends() { grep -q "^The program ends\.$" "$log"; }
says_it_ends_or_ended() { says_it_ends || ended; }
box() {
    TAVIK_DATA_DIR="$dir/data" SDL_AUDIODRIVER=dummy "$program" > "$dir/output.log" 2> "$log" &
    pid=$!
    wait_for -e "the box never came" says_it_ends_or_ended
    says_it_ends || { wait "$pid"; return 2; }
}
attempt=1
until box; do
    attempt=$((attempt + 1))
    [ "$attempt" -le 10 ] || give_up "ended before the box every time"
done
# The box on the screen: its process is connected to the display, so the
# display goes under a box that is up, not under one still being made. The
# box carries no process id; the game window carries the program's.
box_listed() { "$windows" list | awk -v pid="$pid" '$6 != pid { found = 1 } END { exit !found }'; }
wait_for "the box never showed" box_listed
# The box's process, started by SDL for the box.
children=$(pgrep -P "$pid") || give_up "no process for the box"
# Stopped: every thread of the program.
stopped() {
    for stat in /proc/"$pid"/task/*/stat; do
        state=$(sed 's/.*) //' "$stat" 2>/dev/null | cut -d' ' -f1)
        [ -z "$state" ] || [ "$state" = T ] || [ "$state" = t ] || return 1
    done
}
# The thread the signal is met on.
find_thread "$thread"
if [ -n "$signal" ]; then
    kill -STOP "$pid"
    wait_for "the program did not stop" stopped
fi
kill_display
if [ -n "$signal" ]; then
    signal_thread "$signal"
    kill -CONT "$pid"
fi

# Running: a process that is neither gone nor a zombie waiting for its
# parent (the box's process outlives the program as one).
running() {
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}
gone() { ! running "$1"; }
# The program ends within a second, a loaded machine takes longer; its box's
# processes are ended too should a wait give up.
wait_for -e -q "" gone "$pid" || { kill -9 "$pid" $children; cat "$log"; echo "the program never ended"; exit 1; }
wait "$pid"
status=$?
for child in $children; do
    wait_for -e -q "" gone "$child" || { kill -9 "$child"; cat "$log"; echo "the box's process $child was left"; exit 1; }
done
cat "$log"
# Nothing follows the end's words.
echo "the last line: $(tail -n 1 "$log")"
echo "exit=$status"
