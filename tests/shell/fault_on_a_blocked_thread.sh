#!/bin/sh
# A crash on a thread of a library's that blocks every signal, while the
# game's save is on its way (its flush never answers: a preloaded fsync):
# the crash is reported, its box comes up, and once the box is closed the
# program ends with status 1 and no temporary file beside the save. Every
# thread of the running program, the Vulkan driver's and the other
# libraries' included, takes the crash signals. The test cartridge's
# program, on a display of its own.
# The thread ($6): "around" or "inside", a preloaded library's, with every
# signal blocked around its creation or from inside it (blocked_thread.c),
# which meets the fault $7 ("ill", "trap", "bus") or is sent SIGILL
# ("sent"); "started", the program's first thread, the program started
# by a process that blocked the crash signals, which is sent SIGILL; or the
# name of a thread of the program's libraries (the software Vulkan
# driver's "llvmpipe-0"), which is sent SIGILL.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded fsync, $5: blocked_thread's library, $6: the thread, $7: the
# fault.
probe=$1 windows=$2 dir=$3 shim=$4 blocked=$5 thread=$6 fault=$7
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

preload=$shim how="" starter=""
case $thread in
    around | inside)
        preload="$shim $blocked" how=$thread thread="Blocked Thread"
        ;;
    started)
        starter=$dir/starter.py thread=""
        cat > "$starter" << 'EOF'
import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE,
                                          signal.SIGILL, signal.SIGTRAP, signal.SIGSYS])
os.execvp(sys.argv[1], sys.argv[1:])
EOF
        ;;
esac
gate="$dir/gate"
program_env LD_PRELOAD="$preload" SLOW_FSYNC_MATCH="$dir/data/saves/" SLOW_FSYNC_GATE="$dir/disk_answers" \
    STARTUP_PROBE_SAVE=1 ${how:+BLOCKED_THREAD_HOW=$how BLOCKED_THREAD_FAULT=$fault BLOCKED_THREAD_GATE=$gate} \
    ${how:+BLOCKED_THREAD_FILE=$dir/mapped BLOCKED_THREAD_PROGRAM=$probe} ${starter:+python3 $starter} \
    setsid "$probe" > "$log" 2>&1 &
pid=$!

save_file="$dir/data/saves/zadove_test_cartridge.bin"
saving() { ls "$save_file".tmp.* > /dev/null 2>&1 && echo saving; }
wait_window game_window "no game window"
wait_window saving "the game never saved"
find_thread "$thread"

# The threads that block any of the crash signals (SIGILL, SIGTRAP,
# SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS: 0x400004f8 of SigBlk's lower
# half, as the shell's numbers may not hold all 64 bits).
blocking=""
for task in /proc/"$pid"/task/*; do
    mask=$(awk '$1 == "SigBlk:" { print substr($2, 9) }' "$task/status" 2> /dev/null) || continue
    [ -n "$mask" ] || continue
    [ $((0x$mask & 0x400004f8)) -eq 0 ] || blocking="$blocking $(cat "$task/comm" 2> /dev/null) ($mask)"
done
[ -z "$blocking" ] && echo "every thread takes the crash signals" || echo "threads that block crash signals:$blocking"

# The crash's box is up: its process and SDL's fork of it.
crash_box_up() { [ "$(ps -o args= -s "$pid" | grep -c -- '--show-crash-message')" -ge 2 ] && echo up; }
if [ "$fault" = sent ]; then
    signal_thread ILL
else
    : > "$gate"
fi
wait_window crash_box_up "the crash's box never came"
echo "the crash's box is up"
wait_window box_window "the crash's box is not on the screen"
"$windows" close "$found"
wait_program_end "the program did not end"
wait_session_gone
echo "no process of the program was left"
kill "$xvfb" 2>/dev/null
cat "$log"
echo "the crash was reported $(grep -c '^\[CRASH\] Signal ' "$log") time(s)"
ls "$save_file".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
