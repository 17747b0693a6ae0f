#!/bin/sh
# An X server that stops answering (a hung display server, a dead remote
# link: SIGSTOP on the test's own Xvfb) while the test cartridge draws: once
# a write to the server is held (the renderer's: a thread waits in poll()
# for the server to read), whoever asks Xlib for anything waits for good. A SIGTERM still ends the program, which waits on nothing of the
# display's once what it saved is written. "running" ($4): the game runs,
# no box (status 0); "box": the saves cannot be written and the window was
# closed, so the end's box says the last save was lost (status 1).
# "signal": the saves cannot be written, and one SIGTERM asks for the end:
# its box, which says the last save was lost, is never drawn, and the
# program ends of itself within the end's bound (status 1); "answering":
# the same with the server answering, the end's box up a while, and no
# answer to it. The box's wait after a signal is 5 s on the start-up probe,
# in place of the program's 15 s: the end comes at it all the same.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run.
program=$1 windows=$2 dir=$3 case=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

set --
# "saves" a plain file: no save can be written.
[ "$case" != running ] && echo > "$dir/data/saves" && set -- STARTUP_PROBE_SAVE=1
program_env "$@" STARTUP_PROBE_END_BOX_MS=5000 setsid "$program" > "$log" 2>&1 &
pid=$!

drawn() { grep -q "send_dl #1:" "$log"; }
run_box() { grep -q "^Failed to write to the save file" "$log" && [ -n "$(box_window)" ]; }
end_box() { grep -q "^The program ends\.$" "$log" && [ -n "$(box_window)" ]; }
# A thread of the program waits in poll() for the server to read what it
# wrote (xcb's wait), other than those that always wait there: the signal
# thread, and the watch of a box's parent.
display_held() {
    for task in /proc/"$pid"/task/*; do
        case $(cat "$task/comm") in Signal | "Box Parent") continue ;; esac
        # Kernels name the wait by the function they stopped in: do_sys_poll,
        # or, where it is inlined, the poll's sleep.
        case $(cat "$task/wchan") in do_sys_poll | poll_schedule_timeout*) return 0 ;; esac
    done 2>/dev/null
    return 1
}

wait_window game_window "no game window"
window=$found
wait_for "the game never drew" drawn
if [ "$case" = box ]; then
    wait_for "no box for the save that failed" run_box
    "$windows" close "$window"
    wait_for "no end's box" end_box
    echo "the end's box is up"
elif [ "$case" != running ]; then
    wait_for "no box for the save that failed" run_box
    "$windows" close "$(box_window)"
    no_box() { [ -z "$(box_window)" ]; }
    wait_for "the run's box did not close" no_box
fi
if [ "$case" = answering ]; then
    # One SIGTERM, and no answer after it.
    kill -TERM "$pid"
    end_box_or_ended() { ended || end_box; }
    wait_for -e "no end's box" end_box_or_ended
    ended || echo "the end's box is up"
    wait_program_end "one SIGTERM did not end the program under the end's box"
else
    kill -STOP "$xvfb"
    wait_for "no write to the display was ever held" display_held
    echo "the display no longer answers"
    kill -TERM "$pid"
    wait_program_end "SIGTERM did not end the program while the display did not answer"
fi
wait_session_gone
kill -CONT "$xvfb" 2>/dev/null
kill "$xvfb" 2>/dev/null
cat "$log"
told=$(grep -c "^Failed to write to the save file .* is lost\. " "$log")
[ "$case" = running ] || echo "the lost save was told $told time(s) on standard error"
echo "exit=$status"
