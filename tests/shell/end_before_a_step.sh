#!/bin/sh
# The end begins (a stop on another thread) just before a step of the
# start-up, $3, looks whether it may begin: the step makes nothing (no
# window, no graphics instance or device), the renderer's set-up comes to
# the end, nothing is said after the end's words, and SIGTERM under the
# end's box ends the program with status 1. Without a window the end's box
# comes up alone.
# $1: the start-up probe, $2: a folder for this run.
probe=$1 dir=$2 step=$3
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

# Standard output apart, which the C library holds until the process ends.
program_env STARTUP_PROBE_END_AT="$step" HOME="$dir/home" setsid "$probe" > "$dir/stdout.log" 2> "$log" &
pid=$!

said_it_ends() { grep -q "^The program ends\.$" "$log" || ended; }
wait_for -e "the program never said that it ends" said_it_ends
# What became of the renderer's set-up, which the probe writes once it
# came to the end or was set up.
settled() { [ -s "$dir/report.txt.end" ]; }
wait_for "the probe never said what became of the renderer's set-up" settled
# Closed with SIGTERM, repeated in case one lands before the box watches
# for it.
wait_program_end "the program did not end" TERM
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
cat "$dir/report.txt.end"
grep -q "^\[probe\] the end begins before the $step$" "$log" || echo "the end was never begun at the $step"
after_the_begin() { sed -n '/^\[probe\] the end begins before/,$p' "$log" | grep -q "$1"; }
after_the_begin "SDL window created" && echo "a window was made after the end began"
after_the_begin "Application initialized" && echo "the renderer was set up after the end began"
# What the end's own answer to the signal says is its own: the rest follows
# nothing.
sed -n '/^The program ends\.$/,$p' "$log" | tail -n +2 | grep -vx "\[ZADOVE\] Signal 15 while the program ends: it ends now\." | sed 's/^/after the end: /'
echo "exit=$status"
