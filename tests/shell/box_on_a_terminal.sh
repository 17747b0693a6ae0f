#!/bin/sh
# The program started from a terminal (a pseudo-terminal of the test's own,
# the program in its foreground group) and asked to end while its game's
# save is being written (every flush held until the test lets the disk
# answer): the slow disk's box is up. How its end is asked for again ($5):
# "ctrl_c", Ctrl+C typed on the terminal, which the terminal sends to its
# whole foreground group: the program takes it (it says nothing more: its
# box says already that it is finishing its save), and the box, which takes none of the terminal's
# signals, stays up until the program ends; "every_process", SIGTERM sent
# to the program and to its box's process at once, as a service manager
# stops every process of a program: the box goes with it. Either way
# nothing says that a box could not be shown, the save is written and the
# status is 0. On a display of its own.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library, $5: the case.
probe=$1 windows=$2 dir=$3 shim=$4 case=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

# The terminal: the program ($3...) on a pseudo-terminal of its own, a
# session leader in its foreground group; what it writes goes to the log
# ($1), SIGUSR1 types Ctrl+C. Its id goes to $2; this ends with its status.
terminal='import os, pty, select, signal, sys
log, pid_file, program = sys.argv[1], sys.argv[2], sys.argv[3:]
pid, keys = pty.fork()
if pid == 0:
    # As from a shell on a terminal, whatever started this one.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.execvp(program[0], program)
signal.signal(signal.SIGUSR1, lambda *_: os.write(keys, b"\x03"))
with open(pid_file + ".new", "w") as f:
    f.write(str(pid))
os.rename(pid_file + ".new", pid_file)
status = None
with open(log, "ab", buffering=0) as out:
    while True:
        if status is None:
            done, status = os.waitpid(pid, os.WNOHANG)
            status = status if done else None
        ready, _, _ = select.select([keys], [], [], 0.1)
        if not ready:
            if status is not None:
                break
            continue
        try:
            got = os.read(keys, 4096)
        except OSError:
            break
        out.write(got.replace(b"\r\n", b"\n"))
while status is None:
    done, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status) % 256)'
program_env python3 -c "$terminal" "$log" "$dir/pid" env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" \
    SLOW_FSYNC_GATE="$dir/disk_answers" STARTUP_PROBE_SAVE=1 "$probe" &
runner=$!
# The terminal's runner, until it names the program it started.
pid=$runner
wait_for "the terminal did not start" test -s "$dir/pid"
pid=$(cat "$dir/pid")

save="$dir/data/saves/zadove_test_cartridge.bin"
wait_save_on_its_way
wait_window game_window "no window to close"
window=$found
"$windows" close "$window"
# A box's process is the program's child (own_display.sh's box_window).
box_process() {
    for stat in /proc/[0-9]*/stat; do
        sed 's/^\([0-9]*\) .*) /\1 /' "$stat" 2>/dev/null
    done | awk -v parent="$pid" '$3 == parent && $2 != "Z" { print $1; exit }'
}
box_alive() { state=$(sed 's/.*) //' "/proc/$box/stat" 2>/dev/null | cut -d' ' -f1) && [ -n "$state" ] && [ "$state" != Z ]; }
wait_window box_window "the slow disk's box never came"
box=$(box_process)
[ -n "$box" ] || give_up "the box has no process of its own"
echo "the slow disk's box is up while the save is on its way"
# The signal is the program's once it is no longer pending (SIGINT's bit,
# or SIGTERM's, in the masks of /proc/<pid>/status).
signal_bit=16384
pending() {
    for mask in $(awk '/^(SigPnd|ShdPnd):/ { print $2 }' "/proc/$pid/status" 2>/dev/null); do
        [ $((0x$mask & signal_bit)) -ne 0 ] && return 0
    done
    return 1
}
taken() { ! pending; }
if [ "$case" = ctrl_c ]; then
    signal_bit=2
    kill -USR1 "$runner"
    # The terminal shows the Ctrl+C typed ("^C") where the cursor was, as
    # it sends SIGINT to its foreground group.
    wait_for "the Ctrl+C was never typed" grep -qF "^C" "$log"
else
    kill -TERM "$pid" "$box"
fi
wait_for "the program did not take the signal" taken
echo "the program answered while the save is on its way"
if [ "$case" = ctrl_c ]; then
    box_alive || give_up "the box's process went with the Ctrl+C"
    # In the terminal's foreground group (its group, field 3 past the name,
    # is the terminal's, field 6) with SIGINT neither ignored nor blocked,
    # it would have taken the Ctrl+C too.
    set -- $(sed 's/.*) //' "/proc/$box/stat")
    interrupt_taken=yes
    for mask in $(awk '/^Sig(Blk|Ign):/ { print $2 }' "/proc/$box/status"); do
        [ $((0x$mask & 2)) -ne 0 ] && interrupt_taken=no
    done
    [ "$3" = "$6" ] && [ "$interrupt_taken" = yes ] && give_up "the box's process takes the terminal's Ctrl+C"
    [ -n "$(box_window)" ] || give_up "the box went with the Ctrl+C"
    echo "the box is still up"
else
    box_gone() { ! box_alive; }
    wait_for "the box's process did not take SIGTERM" box_gone
fi
: > "$dir/disk_answers"
# With Ctrl+C the box stays until the program itself ends.
ended_box_kept() {
    if [ "$case" = ctrl_c ] && ! box_alive && ! ended; then give_up "the box went before the program ended"; fi
    ended
}
wait_for -e "the program did not end" ended_box_kept
wait "$runner"
status=$?
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
# On a line of its own, after the terminal's echo of a Ctrl+C.
echo
echo "the slow disk's words are said $(grep -c "The program is finishing writing" "$log") time(s)"
if [ "$(od -An -tu1 -N1 "$save" 2>/dev/null | tr -d ' ')" = 1 ]; then echo "the save is on disk"; else echo "no save"; fi
echo "exit=$status"
