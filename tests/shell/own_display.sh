# Sourced by the tests that run the program, most on an X server of their
# own, so that no other test's window is taken for the program's. They set
# `dir` (a folder for the run), `log` (the program's output) and, once it
# runs, `pid`.

# A 16 MiB big-endian image of zeros with the game's internal name at 0x20
# (or $2), which a build without the ROM's hash takes: the game runs the
# same way every time and stops at its first missing function.
write_image() {
    game_name="TAVIK'S REVAR       "
    mkdir -p "$(dirname "$1")"
    head -c 16777216 /dev/zero > "$1"
    printf '\200\067\022\100' | dd of="$1" conv=notrunc status=none
    printf '%s' "${2:-$game_name}" | dd of="$1" bs=1 seek=32 conv=notrunc status=none
}

# How many processes of the program's session (started with setsid as
# `pid`) are alive, not zombies; and whether the program itself ended.
session_alive() {
    for stat in /proc/[0-9]*/stat; do
        sed 's/.*) //' "$stat" 2>/dev/null
    done | awk -v sid="$pid" '$4 == sid && $1 != "Z" { n++ } END { print n + 0 }'
}
# Gives up when a process of the program's session outlives it.
wait_session_gone() {
    tries=0
    while [ "$(session_alive)" -gt 0 ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || give_up "a process of the program outlived it"
        sleep 0.1
    done
}
ended() { ! kill -0 "$pid" 2>/dev/null || [ "$(sed 's/.*) //' /proc/$pid/stat 2>/dev/null | cut -c1)" = Z ]; }

# The program's game window: its windows carry its id (a box carries none).
game_window() { "$windows" list | awk -v pid="$pid" '$6 == pid { print $1; exit }'; }
# Waits up to 30 s for the window that $1 (a function) lists, and sets
# `found` to it; gives up with $2.
wait_window() {
    tries=0
    until found=$($1) && [ -n "$found" ]; do
        ended && give_up "ended before: $2"
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || give_up "$2"
        sleep 0.1
    done
}

# Waits for the program to end and sets `status` to its exit status; gives
# up after 30 s with $1. $2 (optional): a signal sent again every second
# meanwhile, for a game that goes on after its box.
wait_program_end() {
    tries=0
    until ended; do
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || give_up "${1:-the program did not end}"
        if [ -n "$2" ] && [ $((tries % 10)) -eq 0 ]; then kill "-$2" "$pid" 2>/dev/null; fi
        sleep 0.1
    done
    wait "$pid"
    status=$?
}

# Says whether the box $1 names the game window $2 its parent
# (WM_TRANSIENT_FOR), which a window manager keeps it above; waits a while
# for it, as it may be set just after the box is on the screen. Needs
# `windows` (x_windows).
check_box_parent() {
    tries=0
    until parent=$("$windows" transient-for "$1") && [ "$parent" = "$2" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || break
        sleep 0.1
    done
    [ "$parent" = "$2" ] && echo "the box's parent is the game window" ||
        echo "the box's parent is $parent, not the game window $2"
}

# Sends SIGTERM while a box is up until the program says it came (it ends
# the program under any box), repeated in case one lands before the
# program has its handler.
sigterm_under_the_box() {
    tries=0
    until grep -q "Signal 15" "$log"; do
        ended && give_up "the program ended before the SIGTERM"
        kill -TERM "$pid" 2>/dev/null
        tries=$((tries + 1))
        [ "$tries" -le 150 ] || give_up "SIGTERM did not reach the program"
        sleep 0.2
    done
}

# Sets `tid` to the program's thread named $1 (the main thread when
# empty), waiting for it to be made.
find_thread() {
    tid=$pid
    [ -n "$1" ] || return 0
    tries=0
    until tid=$(grep -lx "$1" /proc/"$pid"/task/*/comm 2>/dev/null | head -n 1 | cut -d/ -f5) && [ -n "$tid" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || give_up "no thread named $1"
        sleep 0.1
    done
}
# Sends the signal $1 (by name, as SEGV) to the thread `tid`, as a fault is
# the thread's that met it: tgkill, where kill(1) would leave the thread to
# the kernel's choice.
signal_thread() {
    python3 -c 'import ctypes, signal, sys
pid, tid, name = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
sys.exit(ctypes.CDLL(None).syscall(234, pid, tid, signal.Signals["SIG" + name]) != 0)' "$pid" "$tid" "$1" ||
        give_up "could not send $1 to thread $tid"
}

# Starts the server (1280x720) and points DISPLAY at it; `xvfb` is its id.
# Status 77 (skipped) when none starts.
start_own_display() {
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$dir/display" 2> "$dir/xvfb.log" &
    xvfb=$!
    tries=0
    until [ -s "$dir/display" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || { cat "$dir/xvfb.log"; echo "no display"; kill "$xvfb"; exit 77; }
        sleep 0.1
    done
    DISPLAY=:$(cat "$dir/display")
    export DISPLAY
}

# The program's output and why the test failed; what it started ends.
give_up() {
    cat "$log"
    echo "$1"
    kill -9 "$pid" 2>/dev/null
    # A server a test stopped ends once it goes on.
    kill -CONT "$xvfb" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    exit 1
}
