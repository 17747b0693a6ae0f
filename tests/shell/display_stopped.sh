#!/bin/sh
# An X server that stops answering (a hung display server, a dead remote
# link: SIGSTOP on the test's own Xvfb): a SIGTERM still ends the program,
# which waits on nothing of the display's once what it saved is written.
# "box" ($4): the game's code stopped and the stop's box is up (the real
# program on the synthetic image, status 1); "running": the test
# cartridge runs, no box (status 0).
# $1: the program (the start-up probe for "running"), $2: x_windows, $3: a
# folder for this run.
program=$1 windows=$2 dir=$3 case=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

if [ "$case" = box ]; then
    write_image "$dir/data/taviks_revar.z64"
    env TAVIK_DATA_DIR="$dir/data" MESA_SHADER_CACHE_DIR="$dir/shader_cache" SDL_AUDIODRIVER=dummy \
        setsid "$program" > "$log" 2>&1 &
else
    env TAVIK_DATA_DIR="$dir/data" STARTUP_PROBE_REPORT="$dir/report.txt" STARTUP_PROBE_RUN_MS=600000 \
        MESA_SHADER_CACHE_DIR="$dir/shader_cache" SDL_AUDIODRIVER=dummy setsid "$program" > "$log" 2>&1 &
fi
pid=$!

# A box carries no process id.
box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
stop_box() { grep -q "^The program ends\.$" "$log" && box_window; }
wait_window game_window "no game window"
if [ "$case" = box ]; then
    wait_window stop_box "no stop's box"
    echo "the stop's box is up"
else
    # The game draws: the renderer is set up.
    tries=0
    until grep -q "Application initialized" "$log"; do
        ended && give_up "ended before it drew"
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || give_up "the game never drew"
        sleep 0.1
    done
fi

kill -STOP "$xvfb"
echo "the display no longer answers"
kill -TERM "$pid"
wait_program_end "SIGTERM did not end the program while the display did not answer" TERM
wait_session_gone
kill -CONT "$xvfb" 2>/dev/null
kill "$xvfb" 2>/dev/null
cat "$log"
echo "exit=$status"
