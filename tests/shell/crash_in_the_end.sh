#!/bin/sh
# A crash around the end: a thread of the program, by name, faults while
# the end writes the game's save (its flush held until the crash's box is
# up: a preloaded fsync), or before the window is closed. The crash failed
# the run, so the program ends with status 1 however it ends, and the
# crash's box (its process, and SDL's box forked from that one) ends with
# it; the write the end had begun is finished. The test cartridge's
# program, on a display of its own.
# After the crash's box is up: "TERM", "INT" or "HUP" ($5), that signal
# sent once ends the program; "twice", another thread ($7) crashes too, and
# the first crash's box stays until the user closes it, which ends the
# program; "lost", the X server ends, and its loss is said once. "before":
# the game window is closed, or, after a crash of the main thread, the
# crash's box. "saving_ok" and "saving_lost": the crash comes while the
# game's save is on its way (its flush never answers), and the crash's box
# is closed or the X server ends: no temporary file is left. "ill": the
# thread runs an illegal instruction (SIGILL; the probe makes the thread
# that takes SIGUSR2 run one), and the crash's box is closed.
# "writes_term": as "writes", the end asked for by SIGTERM (the signal
# thread runs it). Where the thread that crashes is the one that runs the
# end (the main thread after a close, the signal thread after SIGTERM), the
# crash's box stays up, unanswered, until the end's bound ends the program.
# The start-up probe's bounds are short: an end after the crash leaves the
# crash's box up 5 s unanswered, and where the end's own thread crashed its
# writers' bound is 5 s, in place of the program's 15 s and 30 s, which the
# end comes at all the same.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library, $5: "writes", "before" or one of the above, $6: the
# thread that crashes (the main thread, which takes the window's events,
# when empty).
probe=$1 windows=$2 dir=$3 shim=$4 when=$5 thread=$6 second=$7
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

# The game saves only where the end is to write it: before the crash there
# is nothing to write, so that an end that took no notice of the crash
# would end with status 0.
gate="$dir/gate" save=""
case $when in writes* | saving_*) save=1 ;; esac
crash_signal=SEGV crash_number=11 illegal=""
[ "$when" = ill ] && crash_signal=USR2 crash_number=4 illegal=1
# The cases where the crash is of the thread that runs the end (above).
own_end=""
case $when:$thread in writes: | writes_term:Signal) own_end=1 ;; esac
program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" SLOW_FSYNC_GATE="$gate" ${save:+STARTUP_PROBE_SAVE=1} \
    ${illegal:+STARTUP_PROBE_ILLEGAL_ON_USR2=1} STARTUP_PROBE_END_BOX_MS=5000 \
    ${own_end:+STARTUP_PROBE_END_WRITE_LIMIT_MS=5000} setsid "$probe" > "$log" 2>&1 &
pid=$!

save_file="$dir/data/saves/zadove_test_cartridge.bin"
on_its_way() { ls "$save_file".tmp.* > /dev/null 2>&1; }
# What wait_window waits for, as a window: the save on its way, and the
# end's word that it writes.
saving() { on_its_way && echo saving; }
finishing() { grep -q "^The program is finishing writing" "$log" && echo finishing; }
wait_window game_window "no game window"
window=$found
# The crash's box is up: its process and SDL's fork of it.
crash_box_up() { [ "$(ps -o args= -s "$pid" | grep -c -- '--show-crash-message')" -ge 2 ] && echo up; }
crash() {
    find_thread "$thread"
    signal_thread "$crash_signal"
    wait_window crash_box_up "the crash's box never came"
    echo "the crash's box is up"
}
reports() { grep -cE "^\\[CRASH\\] Signal $crash_number( |$)" "$log"; }
if [ "$when" = TERM ] || [ "$when" = INT ] || [ "$when" = HUP ]; then
    crash
    kill "-$when" "$pid"
elif [ "$when" = twice ]; then
    crash
    find_thread "$second"
    signal_thread SEGV
    two_reports() { [ "$(reports)" -ge 2 ]; }
    wait_for "the second crash was not reported" two_reports
    wait_window box_window "the first crash's box went with the second crash"
    ended && give_up "the second crash ended the program"
    crash_box_up > /dev/null || give_up "the first crash's box went with the second crash"
    echo "the first crash's box is up after the second crash"
    "$windows" close "$found"
elif [ "$when" = lost ]; then
    crash
    kill_display
elif [ "$when" = saving_ok ] || [ "$when" = saving_lost ]; then
    wait_window saving "the game never saved"
    crash
    if [ "$when" = saving_ok ]; then
        wait_window box_window "the crash's box is not on the screen"
        "$windows" close "$found"
    else
        kill_display
    fi
elif [ "$when" = ill ]; then
    crash
    wait_window box_window "the crash's box is not on the screen"
    "$windows" close "$found"
elif [ "$when" = writes ] || [ "$when" = writes_term ]; then
    wait_window saving "the game never saved"
    if [ "$when" = writes ]; then "$windows" close "$window"; else kill -TERM "$pid"; fi
    wait_window finishing "the end never said it writes"
    crash
    touch "$gate"
elif [ -z "$thread" ]; then
    # The window's own thread may have crashed inside the window system's
    # calls, holding their locks, where no close of the game window can be
    # read: the crash's box, which the docs promise to end it, is closed.
    crash
    wait_window box_window "the crash's box is not on the screen"
    "$windows" close "$found"
else
    crash
    "$windows" close "$window"
fi
wait_program_end "the program did not end"
wait_session_gone
echo "no process of the program was left"
kill "$xvfb" 2>/dev/null
cat "$log"
# Nothing is said after the end's words but a signal's answer.
answers='^\[ZADOVE\] Signal [0-9]* \(while the program ends\|after the crash\)'
echo "the last line: $(grep -v "$answers" "$log" | tail -n 1)"
echo "the crash was reported $(reports) time(s)"
said() { echo "$1 was said $(grep -c "$2" "$log") time(s)"; }
if [ "$when" = lost ]; then
    said "the display's loss" "The connection to the display was lost"
    said "Xlib's loss" "X connection to"
    said "a box that could not be shown" "could not be shown"
fi
if [ -n "$save" ]; then
    [ "$(od -An -tu1 -N1 "$save_file" 2>/dev/null | tr -d ' ')" = 1 ] && echo "the save is on disk" || echo "no save"
    on_its_way && echo "a temporary file was left" || echo "no temporary file left"
fi
echo "exit=$status"
