#!/bin/sh
# A disk that answers slowly: every flush of a save takes 5 s (a preloaded
# fsync). The game saves, and the program is asked to end while that write
# is under way: the program says it is finishing the save, on standard
# error and in a box over the window (read back from the X server) that it
# does not wait for, waits for the write, and ends with status 0 with the
# save on disk and no temporary file left. On a display of its own.
# How the end comes ($5): "close", the window closed; "hup", the terminal
# it was started from closed (SIGHUP); "close_twice", the window closed
# again while the box is up, and SIGTERM, SIGHUP and SIGXCPU after it, which
# say nothing more: the box's words are said once; "stop_close", the game's
# code stops right after its save (a flush of 1.5 s) and the window is
# closed while that write is under way: the close answers the stop's box,
# so the program ends, with status 1, once the write is done; "fails", the
# window closed while a flush of 3 s is under way that then fails (EIO): the
# write fails after the end began, and the end tells it in its box (never
# the run's notice), which a SIGTERM closes; status 1; "xcpu", a soft limit
# of CPU time reached (SIGXCPU) in place of the close; "xfsz", a SIGXFSZ
# first, as a write past a file-size limit raises (that write fails and is
# told instead), which ends nothing, then the close; "lost", the display
# lost under the slow disk's box: said once, and so are the box's words;
# "stop_box", the game's code stops right after its save, whose flush waits
# until the test lets it go: the slow disk's box goes once the save is
# written, and the stop's box is up alone, which a SIGTERM closes.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library.
probe=$1 windows=$2 dir=$3 shim=$4 how=${5:-close}
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

flush_ms=5000 stop="" flush_errno="" gate=""
if [ "$how" = stop_close ]; then flush_ms=1500 stop=1; fi
if [ "$how" = stop_box ]; then flush_ms=0 stop=1 gate="$dir/disk_answers"; fi
if [ "$how" = fails ]; then flush_ms=3000 flush_errno=5; fi
program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" SLOW_FSYNC_MS=$flush_ms STARTUP_PROBE_SAVE=1 \
    ${flush_errno:+SLOW_FSYNC_ERRNO=$flush_errno} ${gate:+SLOW_FSYNC_GATE=$gate} ${stop:+STARTUP_PROBE_STOP=1} \
    setsid "$probe" > "$log" 2>&1 &
pid=$!

# The save's write under way: its temporary file is there, the save not yet.
save="$dir/data/saves/zadove_test_cartridge.bin"
on_its_way() { ls "$save".tmp.* > /dev/null 2>&1; }
wait_for "the game never saved" on_its_way
[ -e "$save" ] && give_up "the save was on disk before the end was asked for"
wait_window game_window "no window to close"
window=$found
case $how in
    hup) kill -HUP "$pid" ;;
    xcpu) kill -XCPU "$pid" ;;
    xfsz) kill -XFSZ "$pid" && "$windows" close "$window" ;;
    stop_box) ;;
    *) "$windows" close "$window" ;;
esac

if [ "$how" = fails ]; then
    last="(Input/output error). The progress of this run since the last save that reached the file is lost."
    end_box() { grep -qF -- "$last" "$log" && [ -n "$(box_window)" ]; }
    wait_for "no box that says: $last" end_box
    echo "the end's box is up"
    sigterm_under_the_box
elif [ "$how" = stop_box ]; then
    wait_window box_window "the slow disk's box never came"
    grep -q "^The program is finishing writing the save file" "$log" || give_up "a box came before the slow disk's"
    echo "the slow disk's box is up while the save is on its way"
    # The boxes' sizes: the stop's words are not the slow disk's (a box's
    # window id may be taken again by the next box's process).
    boxes() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $4 "x" $5 }'; }
    notice=$(boxes)
    touch "$gate"
    stop_box_alone() { [ "$(boxes | wc -l)" -eq 1 ] && [ "$(boxes)" != "$notice" ]; }
    wait_for "the stop's box never came alone" stop_box_alone
    echo "the slow disk's box went with the save, and the stop's box is up"
    sigterm_under_the_box
elif [ "$how" != stop_close ]; then
    wait_window box_window "the slow disk's box never came"
    on_its_way || give_up "the slow disk's box came only after the write"
    echo "the slow disk's box is up while the save is on its way"
    check_box_parent "$found" "$window"
    [ "$how" = lost ] && kill_display
    if [ "$how" = close_twice ]; then
        "$windows" close "$window"
        kill -TERM "$pid" && kill -HUP "$pid" && kill -XCPU "$pid"
        on_its_way && echo "the further ends are asked for while the save is on its way"
    fi
fi
wait_program_end "the program did not end"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
[ "$how" = close_twice ] && echo "the slow disk's words are said $(grep -c "^The program is finishing writing" "$log") time(s)"
if [ "$(od -An -tu1 -N1 "$save" 2>/dev/null | tr -d ' ')" = 1 ]; then echo "the save is on disk"; else echo "no save"; fi
on_its_way && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
