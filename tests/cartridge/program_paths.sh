#!/bin/sh
# The test cartridge program takes the program's own paths, as it starts as
# the program does. On a display of its own, in developer mode, the driver
# thread brought into the state its script names. How ($5):
# "hup": the game's save on its way (every flush of it held until the test
# lets it go, a preloaded fsync) when the terminal it was started from
# closes (SIGHUP): the signal is said, the end waits for the save, which is
# on disk with no temporary file left, and the status is 0.
# "restart": Restart game in the Game menu: the restarted program keeps the
# executable's name, then SIGTERM ends it with status 0.
# "end_box": the window closed while the save is on its way, a write that
# then fails (EIO): the end's box says so, a SIGTERM under it ends the
# program with status 1, and no process of it is left.
# $1: the test cartridge program, $2: x_windows, $3: a folder for this run,
# $4: the preloaded library.
program=$1 windows=$2 dir=$3 shim=$4 how=$5
shell_tests="$(dirname "$0")/../shell"
. "$shell_tests/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" "$dir/home/.config/.taviks_revar_zadove" || exit 1
echo '{"configuration": {"developerMode": true}}' > "$dir/home/.config/.taviks_revar_zadove/orva.json"
log="$dir/program.log"
report="$dir/report.txt"
: > "$log"
start_own_display

script=save flush_errno=""
[ "$how" = restart ] && script=restart
[ "$how" = end_box ] && flush_errno=5
gate="$dir/gate"
program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" SLOW_FSYNC_GATE="$gate" \
    ${flush_errno:+SLOW_FSYNC_ERRNO=$flush_errno} CARTRIDGE_SCRIPT="$script" CARTRIDGE_REPORT="$report" \
    HOME="$dir/home" setsid "$program" > "$log" 2>&1 &
pid=$!

# A loaded machine draws its first picture late.
wait_bound=120
reported() { grep -qsxF -- "$1" "$report"; }
said() { grep -qF -- "$1" "$log"; }

if [ "$how" = restart ]; then
    wait_for "the game never started again" reported "started again"
    name=$(cat /proc/"$pid"/comm)
    expected=$(basename "$program" | cut -c1-15)
    kill -TERM "$pid"
    wait_program_end "the restarted program did not end on SIGTERM"
    wait_session_gone
    kill "$xvfb" 2>/dev/null
    cat "$log"
    [ "$name" = "$expected" ] && echo "the restarted program is named $name" ||
        echo "the restarted program is named $name, not $expected"
    echo "exit=$status"
    exit 0
fi

# The save's write under way: its temporary file is there, the save not
# yet.
save="$dir/data/saves/zadove_test_cartridge.bin"
on_its_way() { ls "$save".tmp.* > /dev/null 2>&1; }
wait_for "the game never saved" reported "box at place 1"
wait_for "the save's write never began" on_its_way
if [ "$how" = hup ]; then
    kill -HUP "$pid"
    wait_for "SIGHUP was not said" said "Signal 1 (Hangup): the program ends."
    wait_for "the end did not wait for the save" said "The program is finishing writing the save file"
    : > "$gate"
else
    wait_window game_window "no window to close"
    "$windows" close "$found"
    wait_for "the end did not wait for the save" said "The program is finishing writing the save file"
    : > "$gate"
    # A box carries no process id.
    box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
    wait_for "the end never said that the save was lost" \
        said "(Input/output error). The progress of this run since the last save that reached the file is lost."
    wait_window box_window "the end's box never came"
    echo "the end's box is up"
    sigterm_under_the_box
fi
wait_program_end "the program did not end"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
# "CART", then one press.
if [ "$(od -An -tx1 -N8 "$save" 2>/dev/null | tr -d ' \n')" = 4341525400000001 ]; then
    echo "the save is on disk"
else
    echo "no save"
fi
on_its_way && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
