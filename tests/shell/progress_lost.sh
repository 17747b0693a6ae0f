#!/bin/sh
# A run that cannot keep the player's progress says so in a box that waits
# for the user, and ends with status 1. "unreadable": the real program with
# a save it may not read (mode 000; for root, run without the capabilities
# that read any file): the box names the file and why when the game starts,
# and the save is left as it was; the box is above the game window, whose
# child it is (WM_TRANSIENT_FOR), and its text is said once on standard
# error. "unwritable": the test cartridge's
# program, whose game saves, with "saves" a plain file: the save's box comes
# once during the run; closed, and the window closed, the last save fails
# too and its box holds the end until a SIGTERM closes it. On a display of
# its own, so that no other test's window is taken for the program's.
# $1: the program (the start-up probe for "unwritable"), $2: x_windows,
# $3: a folder for this run, $4: the case, $5 (for "unwritable"): what
# answers the last box: "sigterm" (the default), "close" (the window closed
# again) or "display" (the X server ends). "mods_unwritable": the same with
# every flush of the mods' configuration thread failing (EIO, a preloaded
# fsync, $6): mods.json, written once the game starts, is told in the run's
# box and again by the end, as the start's own write: no choice of the
# player's is told lost with it.
program=$1 windows=$2 dir=$3 case=$4 answer=${5:-sigterm} shim=$6
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data/saves" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"

if [ "$case" = unreadable ]; then
    write_image "$dir/data/taviks_revar.z64"
    save="$dir/data/saves/taviks_revar.bin"
    head -c 512 /dev/urandom > "$save"
    cp "$save" "$dir/save.copy"
    chmod 000 "$save"
    set --
    if [ "$(id -u)" -eq 0 ]; then
        set -- setpriv --bounding-set=-dac_override,-dac_read_search
        "$@" cat "$save" > /dev/null 2>&1 && { echo "mode 000 reads fine here"; exit 77; }
    fi
    first="The save file $save could not be read (Permission denied); it is kept as it is and not rewritten in this run. The progress of this run is not kept"
elif [ "$case" = mods_unwritable ]; then
    set -- env LD_PRELOAD="$shim" SLOW_FSYNC_THREAD="Mod Config Save" SLOW_FSYNC_ERRNO=5
    list="$dir/data/mods.json"
    first="Failed to write to the mod list $list (Input/output error). The game goes on once this box is closed."
    last="Failed to write to the mod list $list (Input/output error)."
else
    rm -rf "$dir/data/saves" && echo > "$dir/data/saves"
    set -- env STARTUP_PROBE_SAVE=1
    save="$dir/data/saves/zadove_test_cartridge.bin"
    first="Failed to write to the save file $save (Not a directory). The game goes on once this box is closed, but what it saves is not kept until a save reaches the file: each save tries again."
    last="Failed to write to the save file $save (Not a directory). The progress of this run since the last save that reached the file is lost."
fi

start_own_display

# Its own session: whatever it starts is found by the session's id.
program_env "$@" setsid "$program" > "$log" 2>&1 &
pid=$!


# Waits for the text on standard error and a box on the screen; sets `box`.
box_says() { grep -qF -- "$1" "$log" && box=$(box_window) && [ -n "$box" ]; }
box_with() {
    box=""
    wait_for "no box that says: $1" box_says "$1"
}

box_with "$first"
told=$(grep -cF -- "$first" "$log")
[ "$told" -eq 1 ] || give_up "the box's text was said $told times on standard error"
# The box is above the game window as the user sees it: later in the
# stacking order of the root's children, which is what the list gives.
wait_window game_window "no game window beside the box"
window=$found
"$windows" list | awk -v box="$box" -v window="$window" '
    $1 == window { window_at = NR } $1 == box { box_at = NR }
    END { if (box_at > window_at && window_at > 0) print "the box is above the window"
          else print "the window covers the box" }'
check_box_parent "$box" "$window"
if [ "$case" != unreadable ]; then
    # The user closes the run's box, then the window.
    "$windows" close "$box"
    no_box() { [ -z "$(box_window)" ]; }
    wait_for "the run's box did not close" no_box
    wait_window game_window "no window to close"
    window=$found
    "$windows" close "$window"
    box_with "$last"
    [ "$(grep -cF -- "$first" "$log")" -eq "$told" ] || give_up "the run's failure was told more than once"
    [ "$case" != mods_unwritable ] || ! grep -qF "choices made in this run" "$log" ||
        give_up "the start's own write was told as the player's choices"
fi
ended && give_up "the program ended under its box"
echo "the box is up and the program waits"

# The box is answered. A SIGTERM ends the program under it, through the
# one end. Under the last save's box, the end's, a second close of the
# window or the display's loss answers it too, and the program ends at once.
case $answer in
    close) "$windows" close "$window" ;;
    display) kill_display ;;
    *) sigterm_under_the_box ;;
esac
if [ "$answer" = sigterm ]; then
    wait_program_end "the program did not end" TERM
else
    wait_program_end "the box's answer did not end the program"
fi
# The loss under the end's box is its answer: nothing of it follows the
# end's words.
[ "$answer" != display ] || ! sed -n '/^The program ends\.$/,$p' "$log" | grep -q "display was lost" ||
    give_up "the display's loss was said after the end's words"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
if [ "$case" = unreadable ]; then
    mode=$(stat -c %a "$save")
    chmod 600 "$save"
    if [ "$mode" = 0 ] && cmp -s "$save" "$dir/save.copy"; then
        echo "the save is as it was"
    else
        echo "the save was changed"
    fi
fi
echo "exit=$status"
