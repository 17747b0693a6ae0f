#!/bin/sh
# Two programs started at once on one data folder, with its stored ROM in
# big-endian order and (each converting and storing it anew) in another:
# both start, or one says in a box why it cannot, and the stored ROM is
# never removed. Rounds of both, on a display of their own.
# $1: the program, $2: a folder for this run.
program=$1 dir=$2
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
log="$dir/first.log"
start_own_display

# The lines that tell a start from a refusal.
started="console memory ready"
refused="Error opening stored ROM!"
told() { grep -c -e "$started" -e "$refused" "$1"; }
both_told() { [ "$(told "$dir/first.log")" -gt 0 ] && [ "$(told "$dir/second.log")" -gt 0 ]; }

failures=0
for round in 1 2 3 4 5 6; do
    data="$dir/data$round"
    mkdir -p "$data"
    write_image "$dir/image.z64"
    if [ $((round % 2)) -eq 0 ]; then
        dd if="$dir/image.z64" of="$data/taviks_revar.z64" conv=swab status=none
        order="halves swapped"
    else
        mv "$dir/image.z64" "$data/taviks_revar.z64"
        order="big-endian"
    fi
    for which in first second; do
        program_env TAVIK_DATA_DIR="$data" setsid "$program" > "$dir/$which.log" 2>&1 &
        eval "pid_$which=\$!"
    done
    # Until both told, or the bound: one that told nothing is said below.
    wait_for -e -q "" both_told
    # One SIGTERM each: the program's own handler takes it from its start.
    for pid in $pid_first $pid_second; do
        kill -TERM "$pid" 2> /dev/null
        wait_program_end "a program did not end on SIGTERM"
        wait_session_gone
    done
    for which in first second; do
        if grep -q "$started" "$dir/$which.log"; then
            echo "round $round ($order): the $which started"
        elif grep -q "$refused" "$dir/$which.log"; then
            echo "round $round ($order): the $which refused: $(grep -A 2 "$refused" "$dir/$which.log" | tr '\n' ' ')"
        else
            echo "round $round ($order): the $which neither started nor said why"
            sed 's/^/    /' "$dir/$which.log" | tail -n 30
            failures=$((failures + 1))
        fi
    done
    if [ ! -f "$data/taviks_revar.z64" ]; then
        echo "round $round ($order): the stored ROM is gone"
        failures=$((failures + 1))
    fi
done
kill "$xvfb" 2>/dev/null
[ "$failures" -eq 0 ] && echo "every round as expected"
