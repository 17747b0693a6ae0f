#!/bin/sh
# A crash of a thread of the test cartridge program's that the game does
# not wait on ($4: the timers', the mods' writer's), once the game has
# saved twice (the save and its backup on disk): the game goes on under the
# crash's box, and each press of A moves its box and asks for a save, which
# is refused. The save and its backup hold, byte for byte, what they held
# before the crash, and so does the whole data folder; the refusal is said
# once, however often the game asks; the program ends with status 1 once
# the crash's box is closed. On a display of its own.
# $1: the test cartridge program, $2: x_windows, $3: a folder for this run,
# $4: the thread that crashes, by name.
program=$1 windows=$2 dir=$3 thread=$4
shell_tests="$(dirname "$0")/../shell"
. "$shell_tests/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
report="$dir/report.txt"
save="$dir/data/saves/zadove_test_cartridge.bin"
: > "$log"
start_own_display

program_env CARTRIDGE_REPORT="$report" \
    CARTRIDGE_SCRIPT="save save crash refused-after-crash-save refused-after-crash-save" \
    setsid "$program" > "$log" 2>&1 &
pid=$!

# A loaded machine draws its first picture late.
wait_bound=120
reported() { grep -qsxF -- "$1" "$report"; }
wait_for "the game never saved twice" reported "waiting for the crash"
# The second press's save on disk ("CART", then 2 presses), the mods'
# record of the game mode the start wrote, and nothing of the data folder's
# on its way (no temporary file of a write).
count() { od -An -tx1 -j4 -N4 "$save" 2>/dev/null | tr -d ' \n'; }
settled() {
    [ "$(count)" = 00000002 ] && [ -s "$dir/data/mods.json" ] &&
        [ -z "$(find "$dir/data" -name '*.tmp*' -o -name '*.temp')" ]
}
wait_for "the second save never reached the disk" settled
[ -f "$save.bak" ] && echo "the save has its backup"
# What the data folder holds, file by file.
folder() { (cd "$dir/data" && find . -type f -exec cksum {} + | sort); }
held_before=$(folder)
find_thread "$thread"
signal_thread SEGV
# "ready", or a line of the driver's that says where it failed.
done_or_failed() { grep -qsvx -e 'box at place [0-9]' -e 'waiting for the crash' -e "the crash's box is up" -e 'refused save' "$report"; }
wait_for "the driver never finished" done_or_failed
cat "$report"
box=$(box_window)
[ -n "$box" ] || give_up "the crash's box was gone"
"$windows" close "$box"
wait_program_end "the program did not end once the crash's box was closed"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
[ "$(folder)" = "$held_before" ] && echo "the data folder holds what it held before the crash"
echo "the save's refusal was said $(grep -c "The write of the game's save is not done" "$log") time(s)"
echo "exit=$status"
