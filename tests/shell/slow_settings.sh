#!/bin/sh
# A disk that holds every flush of settings.ini until the test lets it go
# (a preloaded fsync): F10 changes a setting, whose write waits on the
# disk; the window goes on answering meanwhile, as a player sees it: a
# second F10 is taken, and a close of the window begins the end, which says
# it is finishing the settings' write. Once the disk answers, the program
# ends with status 0 and settings.ini holds the last change. On a display of
# its own. $1: the start-up probe, $2: x_windows, $3: a folder for this run,
# $4: the preloaded library.
probe=$1 windows=$2 dir=$3 shim=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

gate="$dir/disk_answers"
program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/settings.ini" SLOW_FSYNC_GATE="$gate" \
    setsid "$probe" > "$log" 2>&1 &
pid=$!

wait_window game_window "no game window"
window=$found
# Pressed again until the window takes it: a key before it has the
# keyboard is lost.
wait_for -r 20 '"$windows" key "$window" F10' "F10 was never taken" grep -q "F10: CRT filter 0.25" "$log"
settings_on_its_way() { [ -e "$dir/data/settings.ini.temp" ]; }
wait_for "the settings were never written" settings_on_its_way
echo "the settings' write waits on the disk"
wait_for -r 20 '"$windows" key "$window" F10' "the window took no key while the disk held the settings" \
    grep -q "F10: CRT filter 0.50" "$log"
echo "the window takes a key meanwhile"
"$windows" close "$window"
wait_for "the close was not taken while the disk held the settings" \
    grep -q "^The program is finishing writing the settings file" "$log"
echo "the window takes a close meanwhile"
touch "$gate"
wait_program_end "the program did not end"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
grep "^crt = " "$dir/data/settings.ini"
settings_on_its_way && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
