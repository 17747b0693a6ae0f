#!/bin/sh
# A standard output or error that does not drain: the program's stream ($4:
# stdout, stderr) is a pipe whose reader never reads, and the game's print
# (the start-up probe's STARTUP_PROBE_PRINT) fills it, so that every line
# said on it waits, the printing thread's inside the stream's lock. The
# program is then asked to end ($5: term, a SIGTERM; close, the window
# closed): it ends all the same, within the writes' bound and its box's
# (45 s), with its status, and says the signal where standard error drains.
# The other stream goes to a file. $1: the start-up probe, $2: x_windows,
# $3: a folder for this run.
probe=$1 windows=$2 dir=$3 stream=$4 how=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
pipe="$dir/undrained"
mkfifo "$pipe" || exit 1
# The pipe's reader: it opens the pipe and never reads from it; it says how
# many bytes the pipe holds and how many it takes, again and again, in a
# file the test looks at.
python3 -c 'import fcntl, os, struct, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
room = fcntl.fcntl(fd, 1032)  # F_GETPIPE_SZ
while True:
    held = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
    with open(sys.argv[2] + ".new", "w") as said:
        said.write("%d %d\n" % (held, room))
    os.replace(sys.argv[2] + ".new", sys.argv[2])
    time.sleep(0.1)' "$pipe" "$dir/fill" &
reader=$!
stop_reader() { kill "$reader" 2> /dev/null; }
trap stop_reader EXIT
start_own_display

if [ "$stream" = stdout ]; then
    program_env STARTUP_PROBE_PRINT=stdout setsid "$probe" > "$pipe" 2> "$log" &
else
    program_env STARTUP_PROBE_PRINT=stderr setsid "$probe" 2> "$pipe" > "$log" &
fi
pid=$!
wait_window game_window "no game window"
window=$found
# Full: no room left for a line of the print (a write of a line takes a
# page of the pipe's at most).
full() { read -r held room < "$dir/fill" 2> /dev/null && [ "$held" -gt $((room - 4096)) ]; }
wait_for "the game's print never filled the pipe" full
echo "the game's print filled the pipe"
echo "it holds $held bytes of $room"
asked=$(date +%s)
case $how in
    term) kill -TERM "$pid" ;;
    close) "$windows" close "$window" ;;
    *) give_up "no such end: $how" ;;
esac
wait_for -e "the program did not end while its $stream did not drain" ended
took=$(($(date +%s) - asked))
wait "$pid"
status=$?
wait_session_gone
echo "no process of the program was left"
stop_reader
kill "$xvfb" 2> /dev/null
cat "$log"
# A second of slack for the test's own looks.
[ "$took" -le 46 ] && echo "the program ended within 45 s" || echo "the program ended $took s after"
if [ "$stream" = stdout ] && [ "$how" = term ]; then
    grep -q "Signal 15 (Terminated): the program ends\.$" "$log" && echo "the signal was told"
fi
echo "exit=$status"
