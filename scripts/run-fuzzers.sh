#!/usr/bin/env bash
# Runs a fuzz build's libFuzzer targets side by side, a few at a time, each
# with its output in a log of its own: what is shown of a run is its result
# and its last lines, or its whole log when it failed.
#   scripts/run-fuzzers.sh <build>/fuzz_runs.txt [target...]
# runs the named targets of the list (every one when none is named).
# ZADOVE_FUZZ_JOBS sets how many run at once: by default half the cores
# (each run is one busy thread, and the rest of the machine stays usable),
# at most 8 (each may take its 2 GiB memory limit).
set -uo pipefail
list=${1:?the list of fuzz runs (fuzz_runs.txt in a fuzz build)}
shift
logs="$(dirname "$list")/fuzz_logs"
mkdir -p "$logs"

if [ -n "${ZADOVE_FUZZ_JOBS:-}" ]; then
    jobs=$ZADOVE_FUZZ_JOBS
else
    jobs=$(($(nproc) / 2))
    [ "$jobs" -le 8 ] || jobs=8
fi
[ "$jobs" -ge 1 ] || jobs=1

runs=()
while IFS= read -r line; do
    [ -n "$line" ] || continue
    name=${line%%$'\t'*}
    if [ $# -gt 0 ]; then
        wanted=0
        for w in "$@"; do [ "$w" = "$name" ] && wanted=1; done
        [ "$wanted" -eq 1 ] || continue
    fi
    runs+=("$line")
done <"$list"
if [ ${#runs[@]} -eq 0 ]; then
    echo "run-fuzzers: no run of that name in $list" >&2
    exit 1
fi

declare -A names=()
passed=0
failed=0

start() {
    local fields
    IFS=$'\t' read -r -a fields <<<"$1"
    local name=${fields[0]} folder=${fields[1]} corpus=${fields[2]}
    (cd "$folder" && mkdir -p "$corpus" && exec "${fields[@]:3}") >"$logs/$name.log" 2>&1 &
    names[$!]=$name
}

finish_one() {
    local pid=0 status
    wait -n -p pid
    status=$?
    local name=${names[$pid]}
    unset "names[$pid]"
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        # libFuzzer's closing line says how many inputs ran.
        local done_line
        done_line=$(grep -E "^Done [0-9]+ runs" "$logs/$name.log" | tail -n 1)
        echo "fuzz $name: passed${done_line:+ ($done_line)}"
        tail -n 3 "$logs/$name.log" | sed 's/^/    /'
    else
        failed=$((failed + 1))
        echo "fuzz $name: FAILED with status $status; its whole output:"
        cat "$logs/$name.log"
        echo "fuzz $name: end of its output (also in $logs/$name.log)"
    fi
}

echo "run-fuzzers: ${#runs[@]} targets, $jobs at a time"
for run in "${runs[@]}"; do
    while [ ${#names[@]} -ge "$jobs" ]; do finish_one; done
    start "$run"
done
while [ ${#names[@]} -gt 0 ]; do finish_one; done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
