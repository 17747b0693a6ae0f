#!/bin/sh
# The display going away once a file chooser has been used, with the game's
# save on its way (every flush of it slow, a preloaded fsync): the program
# says that the display was lost, writes the save first and ends with
# status 1, as without a chooser; the chooser's toolkit has no say in it.
# "editor": the game editor's "Load directory" chooser opened and closed
# (Escape), then the display lost; "rom": the display lost while the
# chooser of Game > Select ROM... is open. The test cartridge's program, on
# a display of its own, chosen with the pointer and keys as a user does.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library, $5: the case.
probe=$1 windows=$2 dir=$3 shim=$4 case=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home/.config/.taviks_revar_zadove" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
setsid=$(command -v setsid) || { echo "no setsid"; exit 77; }
# The editor is there in developer mode.
[ "$case" = editor ] && echo '{"configuration": {"developerMode": true}}' > \
    "$dir/home/.config/.taviks_revar_zadove/orva.json"

start_own_display

# The save's flush takes 20 s, the chooser's steps a few: it is still on its
# way when the display goes, well within the end's 30 s for it.
program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" SLOW_FSYNC_MS=20000 STARTUP_PROBE_SAVE=1 \
    HOME="$dir/home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory "$setsid" "$probe" > "$log" 2>&1 &
pid=$!

save="$dir/data/saves/zadove_test_cartridge.bin"
wait_save_on_its_way
wait_window game_window "no game window"
window=$found
open_the_chooser "$case"
if [ "$case" = editor ]; then
    echo "the editor's chooser is open"
    # Closed by its own key, as a user cancels it.
    chooser_gone() { [ -z "$(chooser_window "Select Folder")" ]; }
    wait_for -r 20 '"$windows" key "$chooser" Escape' "the chooser did not close" chooser_gone
    echo "the editor's chooser is closed"
else
    grep -q "waiting for the ROM to be chosen" "$log" || give_up "the ROM chooser was not waited for"
    echo "the ROM chooser is open"
fi
[ -e "$save" ] && give_up "the save was on disk before the display went"
kill_display
wait_program_end "the program did not end"
wait_session_gone
cat "$log"
if [ "$(od -An -tu1 -N1 "$save" 2>/dev/null | tr -d ' ')" = 1 ]; then echo "the save is on disk"; else echo "no save"; fi
ls "$save".tmp.* > /dev/null 2>&1 && echo "a temporary file was left"
echo "exit=$status"
