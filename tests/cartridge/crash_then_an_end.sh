#!/bin/sh
# A crash of the test cartridge program's game thread, then an end that
# comes while the crash handler is at one of its steps (the handler waits
# there until the test has sent the end and the program has taken it):
# whatever the end, the crash is the program's end, never a plain one. The
# report is whole on standard error; the crash's box comes up and stays a
# moment (unless the display is gone); the status is 1. Or a call through a
# damaged pointer on a thread: the report says the backtrace could not be
# taken, the box comes up, and its close ends the program with status 1.
# The crash's box stays up 5 s unanswered (CARTRIDGE_END_BOX_MS), in place
# of the program's 15 s: the end comes at it all the same. On a display of
# its own.
# $1: the test cartridge program, $2: x_windows, $3: a folder for this run,
# $4: the handler's step the end comes at ("begun": the crash marked;
# "reported": the report out, the wait on the display's loss next; "box":
# the box's process started), or "jump" for the call; $5: the end ("TERM",
# "HUP", "close": the game window closed, "lost": the X server ends), or for
# "jump" the address called ("0x10", or "no-access": a page that may not be
# run); $6: the thread, by name.
program=$1 windows=$2 dir=$3 step=$4 how=$5 thread=$6
shell_tests="$(dirname "$0")/../shell"
. "$shell_tests/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
report="$dir/report.txt"
gate="$dir/gate"
: > "$log"
start_own_display

if [ "$step" = jump ]; then
    program_env CARTRIDGE_SCRIPT=plain CARTRIDGE_REPORT="$report" CARTRIDGE_BAD_CALL="$how" \
        setsid "$program" > "$log" 2>&1 &
else
    program_env CARTRIDGE_SCRIPT=plain CARTRIDGE_REPORT="$report" CARTRIDGE_CRASH_END_AT="$step" \
        CARTRIDGE_CRASH_GATE="$gate" CARTRIDGE_END_BOX_MS=5000 setsid "$program" > "$log" 2>&1 &
fi
pid=$!

# A loaded machine draws its first picture late.
wait_bound=120
reported() { grep -qsxF -- "$1" "$report"; }
wait_for "the game never showed its picture" reported ready
window=$(game_window)
[ -n "$window" ] || give_up "no game window"
# A box carries no process id.
box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
find_thread "$thread"

if [ "$step" = jump ]; then
    signal_thread USR2
    wait_window box_window "the crash's box never came up"
    echo "the crash's box is up"
    "$windows" close "$found"
else
    signal_thread SEGV
    waits() { grep -q "^\[TEST\] the crash handler waits at its step" "$log"; }
    wait_for "the crash handler never came to its step" waits
    case $how in
        TERM | HUP) kill "-$how" "$pid" ;;
        close) "$windows" close "$window" ;;
        lost) kill_display ;;
    esac
    touch "$gate"
    if [ "$how" != lost ]; then
        wait_window box_window "the crash's box never came up"
        echo "the crash's box is up"
    fi
fi
wait_program_end "the program did not end"
wait_session_gone
echo "no process of the program was left"
kill "$xvfb" 2>/dev/null
cat "$log"
echo "the crash was reported $(grep -c '^\[CRASH\] Signal 11 ' "$log") time(s)"
echo "the display's loss was said $(grep -c 'The connection to the display was lost' "$log") time(s)"
echo "the signal's line: $(sed -n 's/^\[ZADOVE\] Signal [0-9]* after the crash: //p' "$log")"
echo "exit=$status"
