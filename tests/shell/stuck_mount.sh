#!/bin/sh
# A data folder on a mount that stops answering, as a network or cloud
# folder whose server went away: the tests' own file system (stuck_fs)
# holds one kind of call on a file of the folder for good. The game saves,
# and the program is asked to end while that call is held: it says it is
# finishing the save, ends when it said it would, says the save could not
# be written, and its status is 1; no process of it is left. Only then does
# the mount answer again, and nothing of the save is put in place after.
# What the mount holds ($5):
#   flush     the save's flush;
#   write     the write of the save's bytes (a mount without a writeback
#             cache sends each write to its server);
#   backup    with a save already there, its backup's rename;
#   settings  the flush of settings.ini, which F10 changed, in place of the
#             save;
#   read      the save's read-back before its rename;
#   open      with a save already there, its open for the backup's copy;
#   look      the first look at the save's files once its bytes were
#             written (a lookup holds the folder's lock meanwhile);
#   all       every call of the mount, from the first one after the save's
#             bytes were written: the server is gone.
# How it is ended ($6):
#   term   SIGTERM (the end's box no one answers: the program ends within
#          the writes' bound and its box's, 45 s);
#   close  the window closed: the end's box is up within the writes' bound
#          and 5 s (35 s), and once it is closed the program ends at once;
#   crash  the main thread crashes, and once the crash's box is closed the
#          program ends within the removal's bound (5 s); with every call
#          held the crash's box cannot start, and the program ends at its
#          bound, 15 s after the crash, saying so.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# stuck file system (empty: not built).
probe=$1 windows=$2 dir=$3 stuck_fs=$4 hold=$5 how=$6
. "$(dirname "$0")/own_display.sh"
. "$(dirname "$0")/stuck_fs.sh"
unmount_left "$dir/data"
rm -rf "$dir" && mkdir -p "$dir/source/saves" "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"

# What the mount holds: the call, the piece of its path, and the call (with
# its own piece) after which it holds (see stuck_fs.c); `expected`, where
# another call would match too, the one it must hold first.
save=/saves/zadove_test_cartridge.bin
kept="$dir/source$save" file=save saving=1 after="" expected="" bound=""
case $hold in
    flush) call=fsync match=$save.tmp. ;;
    write) call=write match=$save.tmp. ;;
    backup) call=rename match=$save.bak ;;
    settings) call=fsync kept="$dir/source/settings.ini" match=/settings.ini.temp file=settings saving="" ;;
    read) call=read match=$save.tmp. ;;
    open) call=open match="$save\$" after="write $save.tmp." expected="open $save" ;;
    look) call=getattr match=$save after=write ;;
    all) call=all match=$save.tmp. after=write ;;
    *) give_up "no such hold: $hold" ;;
esac
if [ "$hold" = backup ] || [ "$hold" = open ]; then
    # A save of the test cartridge's size (4 kbit EEPROM), which becomes the
    # backup.
    head -c 512 /dev/zero > "$kept"
fi
mount_stuck "$dir/source" "$dir/data" "$call" "$match" $after
start_own_display

program_env ${saving:+STARTUP_PROBE_SAVE=1} setsid "$probe" > "$log" 2>&1 &
pid=$!

wait_window game_window "no game window"
window=$found
if [ "$hold" = settings ]; then
    # Pressed again until the window takes it: a key before it has the
    # keyboard is lost.
    wait_for -r 20 '"$windows" key "$window" F10' "F10 was never taken" grep -q "F10: CRT filter 0.25" "$log"
fi
what="the $file's $call"
[ "$call" = all ] && what="every call"
wait_for "the mount never held $what" held
[ -z "$expected" ] || [ "$(first_held)" = "$expected" ] || give_up "the mount held $(first_held), not $expected"
echo "the mount holds $what"
asked=$(date +%s)
case $how in
    term) kill -TERM "$pid" ;;
    close) "$windows" close "$window" ;;
    crash)
        find_thread ""
        signal_thread SEGV
        asked=$(date +%s)
        if [ "$hold" = all ]; then
            # The crash's box is a process started afresh, and its start
            # closes the program's files, each a call the mount holds: the
            # box never comes up, and the program ends at the box's bound
            # (15 s), saying so.
            bound=20
        else
            crash_box_up() { [ "$(ps -o args= -s "$pid" | grep -c -- '--show-crash-message')" -ge 2 ] && echo up; }
            wait_window crash_box_up "the crash's box never came"
            wait_window box_window "the crash's box is not on the screen"
            echo "the crash's box is up"
            "$windows" close "$found"
            asked=$(date +%s)
        fi
        ;;
    *) give_up "no such end: $how" ;;
esac
box_came=""
if [ "$how" = close ]; then
    end_box() { grep -q "^The program ends\.$" "$log" && box_window; }
    wait_window end_box "the end's box never came"
    echo "the end's box is up"
    # The writes' bound and 5 s, and a second of slack for the test's looks.
    box_at=$(date +%s)
    [ $((box_at - asked)) -le 36 ] && box_came="the end's box came within 35 s of the close" ||
        box_came="the end's box came $((box_at - asked)) s after the close"
    asked=$box_at
    # Closed again until the box takes it: on a loaded machine the box can
    # be on the screen a moment before it reads its events.
    box=$found
    wait_for -e -r 20 '"$windows" close "$box" 2> /dev/null' "the program did not end while the mount held $what" ended
fi
wait_end_on_the_mount "the program did not end while the mount held $what"
kill "$xvfb" 2> /dev/null
cat "$log"
echo "the mount held: $(first_held)"
[ -z "$box_came" ] || echo "$box_came"
# From the signal, the writes' bound and the box's; from a box's close, the
# removal's bound at most (a crash's end waits that long for the call).
[ -n "$bound" ] || bound=5
[ "$how" = term ] && bound=45
say_ended_within "$bound" "$asked" "$done_at"
# The end names each file on its way, this one among them.
grep -q "^The program is finishing writing .*the $file file" "$log" && echo "the end said it was finishing the $file file"
grep -q "$file file [^ ]* could not be written in time" "$log" && echo "the $file file was told not written"
if [ "$hold" = settings ]; then
    grep -q "^crt = 0.25" "$kept" 2> /dev/null && echo "the change was put in place" || echo "no change was put in place"
elif [ "$hold" = backup ] || [ "$hold" = open ]; then
    [ "$(od -An -tu1 -N1 "$kept" | tr -d ' ')" = 0 ] && echo "the old save stayed under its name" ||
        echo "the new save was put in place"
else
    [ -e "$kept" ] && echo "a save was put in place" || echo "no save was put in place"
fi
echo "exit=$status"
