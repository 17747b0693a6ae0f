#!/bin/sh
# The test cartridge program's writes on a disk that fails as the test says
# (a preloaded fsync, failing with the errno a file of the test's holds
# while it is there). On a display of its own; the driver brings the game to
# its picture and the test presses the keys. How ($5):
# "freed": the disk is full from the start (ENOSPC): the renderer's
# configuration (a first start's), mods.json, F10's settings and the game's
# save all fail, each told in a box the user answers; room is freed, then
# the window is closed: the end writes every one of them again, tells
# nothing lost, and the status is 1 (the run failed).
# "causes": the save fails with ENOSPC (told, in a box), again once that box
# is answered (said again), then with EIO (said, in a box of its own); room
# is freed, and the window's close writes the save.
# $1: the test cartridge program, $2: x_windows, $3: a folder for this run,
# $4: the preloaded library.
program=$1 windows=$2 dir=$3 shim=$4 how=$5
shell_tests="$(dirname "$0")/../shell"
. "$shell_tests/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data/home" "$dir/shader_cache" || exit 1
log="$dir/program.log"
report="$dir/report.txt"
disk="$dir/disk_errno"
: > "$log"
start_own_display

match="$dir/data/saves/"
[ "$how" = freed ] && match="$dir/data/"
echo 28 > "$disk"
program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$match" SLOW_FSYNC_ERRNO_FROM="$disk" CARTRIDGE_SCRIPT=plain \
    CARTRIDGE_REPORT="$report" HOME="$dir/data/home" setsid "$program" > "$log" 2>&1 &
pid=$!

# A loaded machine draws its first picture late.
wait_bound=120
reported() { grep -qsxF -- "$1" "$report"; }
said() { grep -qF -- "$1" "$log"; }
said_times() { [ "$(grep -cF -- "$1" "$log")" -ge "$2" ]; }
no_box() { [ -z "$(box_window)" ]; }
# Every box holds the game while it is up: the user answers each as it comes.
answer_boxes() {
    box=$(box_window)
    [ -z "$box" ] || "$windows" close "$box"
}
wait_for -r 20 answer_boxes "the game never showed its picture" reported "ready"
wait_window game_window "no game window"
window=$found
save="$dir/data/saves/zadove_test_cartridge.bin"
full="(No space left on device)"
# The box's press moves the box along and saves the count of presses: each
# is pressed again until its save's line is said, as a key before the
# window has the keyboard is lost, the boxes up before it answered.
press_until() { wait_for -r 30 'answer_boxes; "$windows" key "$window" space' "$1" said_times "$2" "$3"; }

if [ "$how" = freed ]; then
    config="$dir/data/home/.taviks_revar_zadove/orva.json"
    [ -d "$dir/data/home/.config" ] && config="$dir/data/home/.config/.taviks_revar_zadove/orva.json"
    wait_for "the configuration's failure was never told" said "Failed to write to the renderer's configuration file"
    wait_for -r 20 '"$windows" key "$window" F10' "F10 was never taken" said "F10: CRT filter 0.25"
    wait_for "the settings' failure was never told" said "Failed to write to the settings file $dir/data/settings.ini $full"
    press_until "the save's failure was never told" "Failed to write to the save file $save $full" 1
    echo "every write failed, and was told"
else
    told="Failed to write to the save file $save $full"
    press_until "the first save's failure was never told" "$told" 1
    wait_window box_window "the first failure's box never came"
    echo "the first failure is told in a box"
    "$windows" close "$found"
    wait_for "the first failure's box was never answered" no_box
    # Its own line once more; the box's text is said once with it.
    press_until "the same failure again was not said" "$told" 2
    echo "the same failure again is said"
    echo 5 > "$disk"
    press_until "the new cause was not said" "Failed to write to the save file $save (Input/output error)" 1
    wait_window box_window "the new cause's box never came"
    echo "the new cause is told in a box of its own"
fi
# Room again, and the window's close: the end writes what is left.
rm "$disk"
"$windows" close "$window"
wait_program_end "the program did not end"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
if [ "$how" = freed ]; then
    grep -q "^crt = 0.25$" "$dir/data/settings.ini" 2>/dev/null && echo "the settings are on disk" || echo "no settings"
    [ -s "$config" ] && echo "the configuration is on disk" || echo "no configuration"
fi
[ -s "$save" ] && echo "the save is on disk" || echo "no save"
ls "$save".tmp.* > /dev/null 2>&1 && echo "a temporary file was left" || echo "no temporary file left"
echo "exit=$status"
