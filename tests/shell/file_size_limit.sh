#!/bin/sh
# The program started with a stored ROM under a file-size limit ($4 KiB)
# below the console memory's file, on a display of its own: it stops before
# its window and graphics device are made, its box names the limit, nothing
# is said after its last words (no fault of a graphics driver whose memory
# files the limit refuses), and closing the box ends it.
# $1: the program, $2: x_windows, $3: a folder for this run, $4: the limit.
program=$1 windows=$2 dir=$3 limit=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
write_image "$dir/data/taviks_revar.z64"
start_own_display

# The output reaches the log through a pipe, which the limit does not hold
# back as it would the log's own writes. The limit in 512-byte blocks, as
# POSIX's ulimit counts them.
mkfifo "$dir/output" || exit 1
cat "$dir/output" > "$log" &
reader=$!
(ulimit -f $((limit * 2)) && program_env setsid "$program") > "$dir/output" 2>&1 &
pid=$!

box=""
box_up() { grep -q "^The program ends\.$" "$log" && box=$(box_window) && [ -n "$box" ]; }
wait_for "no stop's box" box_up
[ -z "$(game_window)" ] && echo "no game window was made" || echo "a game window was made"
"$windows" close "$box"
wait_program_end "the program did not end when its box was closed"
wait_session_gone
wait "$reader"
kill "$xvfb" 2>/dev/null
cat "$log"
after=$(sed '1,/^The program ends\.$/d' "$log")
[ -z "$after" ] && echo "nothing followed the end's last words" || printf 'after the end:\n%s\n' "$after"
echo "exit=$status"
