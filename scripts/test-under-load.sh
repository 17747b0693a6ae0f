#!/usr/bin/env bash
# Runs the whole built suite again and again while `stress` keeps every core
# busy, and counts the runs that passed: a test that a loaded machine can
# fail shows up here, not on a user's CI some day.
#
#   bash scripts/test-under-load.sh [RUNS [STRESS_WORKERS [ctest args...]]]
#
# Defaults: 20 runs, one stress worker per core. Every run goes on to the
# end; the log of each failed run is kept in $ZADOVE_BUILD/load-runs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
runs=${1:-20}
workers=${2:-$(nproc)}
shift $(( $# < 2 ? $# : 2 ))

export SDL_AUDIODRIVER=dummy
export VK_ICD_FILENAMES=$(ls /usr/share/vulkan/icd.d/lvp_icd*.json 2>/dev/null | head -n 1)
export LIBGL_ALWAYS_SOFTWARE=1
logs="$ZADOVE_BUILD/load-runs"
rm -rf "$logs"
mkdir -p "$logs"

# In a process group of its own, so that its workers end with it.
setsid stress --cpu "$workers" >/dev/null 2>&1 &
stress_pid=$!
trap 'kill -- "-$stress_pid" 2>/dev/null; wait "$stress_pid" 2>/dev/null || true' EXIT

cd "$ZADOVE_BUILD"
passed=0
for run in $(seq "$runs"); do
    log="$logs/run-$run.log"
    if bash "$root/scripts/own-display.sh" ctest --output-on-failure -j 8 "$@" >"$log" 2>&1; then
        passed=$((passed + 1))
        rm -f "$log"
        echo "run $run: passed"
    else
        echo "run $run: FAILED (log: $log)"
        grep -E '^\s+[0-9]+ - ' "$log" || true
    fi
done
echo "$passed of $runs runs passed under stress --cpu $workers"
[ "$passed" -eq "$runs" ]
