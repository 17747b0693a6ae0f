#!/bin/sh
# A crash of the test cartridge program's game thread, its box up, then
# what would write, choose or restart asked of the game window: F10,
# Ctrl+M and F11 (which change settings.ini), Tools > Open data folder
# (whose opener makes the folder), Game > Restart game and Game > Select
# ROM... with the chooser answering with a ROM it would take. Each is
# refused and said; the data folder holds what it held before;
# the program ends with status 1 once the crash's box is closed. On a
# display of its own.
# $1: the test cartridge program, $2: x_windows, $3: a folder for this run.
program=$1 windows=$2 dir=$3
shell_tests="$(dirname "$0")/../shell"
. "$shell_tests/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
report="$dir/report.txt"
: > "$log"
start_own_display

program_env CARTRIDGE_REPORT="$report" \
    CARTRIDGE_SCRIPT="crash refused-after-crash-crt refused-after-crash-mute refused-after-crash-fullscreen refused-after-crash-folder refused-after-crash-restart refused-after-crash-rom" \
    setsid "$program" > "$log" 2>&1 &
pid=$!

# A loaded machine draws its first picture late.
wait_bound=120
reported() { grep -qsxF -- "$1" "$report"; }
wait_for "the game never showed its picture" reported "waiting for the crash"
# The start-up's own write on disk first (the mods list, written once its
# queue has been quiet for a second): the folder is then what none of the
# steps may change.
wait_for "the start-up never wrote the mods list" test -f "$dir/data/mods.json"
find_thread "Game Thread 1"
# What the data folder holds, file by file.
folder() { (cd "$dir/data" && find . -type f -exec cksum {} + | sort); }
held_before=$(folder)
signal_thread SEGV
# "ready", or a line of the driver's that says where it failed.
done_or_failed() { grep -qsvx -e 'waiting for the crash' -e "the crash's box is up" -e 'refused [a-z]*' "$report"; }
wait_for "the driver never finished" done_or_failed
cat "$report"
# The program goes on only to tell the crash: it ends once the box is closed.
box=$(box_window)
[ -n "$box" ] || give_up "the crash's box was gone"
"$windows" close "$box"
wait_program_end "the program did not end once the crash's box was closed"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
ls -A "$dir/data" | grep -q '^settings\.ini' && echo "settings were written after the crash"
[ "$(folder)" = "$held_before" ] && echo "the data folder holds what it held before the crash"
echo "exit=$status"
