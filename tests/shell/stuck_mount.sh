#!/bin/sh
# A data folder on a mount that stops answering, as a network or cloud
# folder whose server went away: the tests' own file system (stuck_fs)
# holds one kind of call on a file of the folder for good. The game saves,
# and the program is asked to end while that call is held: it says it is
# finishing the save, ends when it said it would, says the save could not
# be written, and its status is 1; no process of it is left. Only then does
# the mount answer again, and nothing of the save is put in place after.
# How ($5): "term", the save's flush held, SIGTERM (the end's box no one
# answers: the program ends within the writes' bound and its box's, 45 s);
# "backup", as "term" with a save already there, whose backup's rename is
# held; "write", as "term" with the write of the save's bytes held (a mount
# without a writeback cache sends each write to its server); "settings", as
# "term" with the flush of settings.ini held, which F10 changed, in place of
# the save; "close", the save's flush held, the window closed, and the end's
# box closed once it is up: the program ends at once; "crash", the save's
# flush held, the main thread crashes, and the crash's box is closed: the
# program ends within the removal's bound (5 s).
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# stuck file system (empty: not built), $5: how.
probe=$1 windows=$2 dir=$3 stuck_fs=$4 how=$5
. "$(dirname "$0")/own_display.sh"
[ -n "$stuck_fs" ] || { echo "the stuck file system was not built (no libfuse3 headers: libfuse3-dev)"; exit 77; }
[ -w /dev/fuse ] || { echo "no /dev/fuse to mount through"; exit 77; }
# A mount an earlier run left (one ended from outside before its end) goes.
fusermount3 -uz "$dir/data" 2> /dev/null
rm -rf "$dir" && mkdir -p "$dir/source/saves" "$dir/data" "$dir/control" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"

kept="$dir/source/saves/zadove_test_cartridge.bin"
call=fsync match=/saves/zadove_test_cartridge.bin.tmp. file=save saving=1
if [ "$how" = settings ]; then
    kept="$dir/source/settings.ini" match=/settings.ini.temp file=settings saving=""
fi
if [ "$how" = write ]; then
    call=write
fi
if [ "$how" = backup ]; then
    # A save of the test cartridge's size (4 kbit EEPROM), which becomes the
    # backup.
    head -c 512 /dev/zero > "$kept"
    call=rename match=/saves/zadove_test_cartridge.bin.bak
fi
"$stuck_fs" "$dir/source" "$dir/data" "$dir/control" "$call" "$match" 2> "$dir/stuck_fs.log" &
fs_pid=$!
# However the test ends, the held calls go on and the mount goes: no process
# is left stuck in the kernel.
release_mount() {
    kill -TERM "$fs_pid" 2> /dev/null
    wait "$fs_pid" 2> /dev/null
}
trap release_mount EXIT
mounted_or_gone() { grep -q " $dir/data fuse" /proc/mounts || ! kill -0 "$fs_pid" 2> /dev/null; }
wait_for -e -q "" mounted_or_gone
grep -q " $dir/data fuse" /proc/mounts || { cat "$dir/stuck_fs.log"; echo "the stuck file system could not mount (no right to mount?)"; exit 77; }
start_own_display

program_env ${saving:+STARTUP_PROBE_SAVE=1} setsid "$probe" > "$log" 2>&1 &
pid=$!

wait_window game_window "no game window"
window=$found
if [ "$how" = settings ]; then
    # Pressed again until the window takes it: a key before it has the
    # keyboard is lost.
    wait_for -r 20 '"$windows" key "$window" F10' "F10 was never taken" grep -q "F10: CRT filter 0.25" "$log"
fi
held() { [ -e "$dir/control/held" ]; }
wait_for "the mount never held the $file's $call" held
echo "the mount holds the $file's $call"
asked=$(date +%s)
case $how in
    term | write | backup | settings) kill -TERM "$pid" ;;
    close) "$windows" close "$window" ;;
    crash)
        find_thread ""
        signal_thread SEGV
        crash_box_up() { [ "$(ps -o args= -s "$pid" | grep -c -- '--show-crash-message')" -ge 2 ] && echo up; }
        wait_window crash_box_up "the crash's box never came"
        wait_window box_window "the crash's box is not on the screen"
        echo "the crash's box is up"
        "$windows" close "$found"
        asked=$(date +%s)
        ;;
esac
if [ "$how" = close ]; then
    end_box() { grep -q "^The program ends\.$" "$log" && box_window; }
    wait_window end_box "the end's box never came"
    echo "the end's box is up"
    asked=$(date +%s)
    # Closed again until the box takes it: on a loaded machine the box can
    # be on the screen a moment before it reads its events.
    box=$found
    wait_for -e -r 20 '"$windows" close "$box" 2> /dev/null' \
        "the program did not end while the mount held the $file's $call" ended
fi
wait_for -e "the program did not end while the mount held the $file's $call" ended
took=$(($(date +%s) - asked))
# A thread of it may still be in the mount's call, which the kernel waits
# for once the file system has it, however the process ends: the mount
# answers now, and the process goes, with the status it ended with.
release_mount
wait "$pid"
status=$?
wait_session_gone
echo "no process of the program was left"
kill "$xvfb" 2> /dev/null
cat "$log"
# From the signal, the writes' bound and the box's; from a box's close, the
# removal's bound at most (a crash's end waits that long for the call).
case $how in
    term | write | backup | settings) bound=45 ;;
    *) bound=5 ;;
esac
# A second of slack for the test's own looks.
[ "$took" -le $((bound + 1)) ] && echo "the program ended within $bound s" || echo "the program ended $took s after"
grep -q "^The program is finishing writing the $file file" "$log" && echo "the end said it was finishing the $file file"
grep -q "$file file [^ ]* could not be written in time" "$log" && echo "the $file file was told not written"
if [ "$how" = settings ]; then
    grep -q "^crt = 0.25" "$kept" 2> /dev/null && echo "the change was put in place" || echo "no change was put in place"
elif [ "$how" = backup ]; then
    [ "$(od -An -tu1 -N1 "$kept" | tr -d ' ')" = 0 ] && echo "the old save stayed under its name" ||
        echo "the new save was put in place"
else
    [ -e "$kept" ] && echo "a save was put in place" || echo "no save was put in place"
fi
echo "exit=$status"
