#!/bin/sh
# The program held by the Pause key, the test cartridge as its game: its CPU
# time over three seconds of the pause, as a share of one core, is under 10%.
# Needs a display and a Vulkan device. $1: the start-up probe, $2: a folder
# for this run.
[ -n "$DISPLAY" ] || { echo "no display for the window"; exit 77; }
rm -rf "$2" && mkdir -p "$2/data" "$2/shader_cache"
report="$2/report.txt"
TAVIK_DATA_DIR="$2/data" STARTUP_PROBE_REPORT="$report" MESA_SHADER_CACHE_DIR="$2/shader_cache" \
    STARTUP_PROBE_RUN_MS=2000 STARTUP_PROBE_IDLE=paused STARTUP_PROBE_IDLE_MS=3000 \
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$1" > "$2/program.log" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ ! -f "$report.run" ]; then
    cat "$2/program.log"
    echo "the probe did not run (status $status)"
    exit 1
fi
awk '$1 == "idle_cpu_ns" { cpu = $2 } $1 == "idle_wall_ns" { wall = $2 }
     END {
         if (wall <= 0) { print "no CPU figure in the report"; exit 1 }
         share = 100 * cpu / wall
         if (share < 10) { printf "held: %.2f%% of a core, under 10%%\n", share; exit 0 }
         printf "held: %.2f%% of a core, over 10%%\n", share; exit 1
     }' "$report.run"
