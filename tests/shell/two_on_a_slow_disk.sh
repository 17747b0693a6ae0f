#!/bin/sh
# Two programs started at once on one data folder on a disk that answers
# slowly: every flush there takes 40 s (a preloaded fsync), longer than the
# end's bound. Each stops before its renderer is set up, so each ends
# through the end while the start's write of mods.json is on its way: the
# one whose write holds the file gives up on it at the bound, the other's
# wait for that file gives up before it. Each ends within the bound (once
# its end's box is answered: SIGTERM), says which file could not be written
# and why, and nothing is left under a temporary name. The start-up probes'
# end's bound is 10 s and their wait for another program's file 4 s, in
# place of the program's 30 s and 10 s: each gives up at them all the same.
# On a display of their own.
# $1: the start-up probe, $2: a folder for this run, $3: the preloaded
# library.
program=$1 dir=$2 shim=$3
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
start_own_display

for which in first second; do
    program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/" SLOW_FSYNC_MS=40000 \
        STARTUP_PROBE_END_AT="renderer set-up" STARTUP_PROBE_END_WRITE_LIMIT_MS=10000 \
        STARTUP_PROBE_OTHER_WRITER_WAIT_MS=4000 setsid "$program" > "$dir/$which.log" 2>&1 &
    eval "pid_$which=\$!"
done
for which in first second; do
    log="$dir/$which.log"
    eval "pid=\$pid_$which"
    # The end began a second before it says what it is finishing.
    wait_for "the $which never said what it is finishing" grep -q "^The program is finishing writing" "$log"
    began=$(($(date +%s) - 1))
    wait_for "the $which's end never told" grep -q "^The program ends\.$" "$log"
    wait_program_end "the $which did not end" TERM
    took=$(($(date +%s) - began))
    wait_session_gone
    grep -v '^\[' "$log"
    [ "$took" -le 15 ] && echo "the $which ended within the end's bound" || echo "the $which ended $took s after its end began"
done
kill "$xvfb" 2>/dev/null
grep -qh "(another program holds $dir/data/mods\.json\.temp, its own write" "$dir"/*.log && echo "one tells the other's hold"
left=$(find "$dir/data" -name '*.temp' -o -name '*.tmp.*')
[ -z "$left" ] && echo "no temporary file left" || echo "left: $left"
