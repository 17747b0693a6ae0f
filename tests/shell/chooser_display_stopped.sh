#!/bin/sh
# A file chooser open when the X server stops answering (SIGSTOP on the
# test's own Xvfb: a hung display server, a dead remote link), then SIGTERM
# or SIGINT ($5): the program's own handler answers it, and the program ends
# through its one end, which waits for nothing of the chooser's or the
# display's. "first" ($4): the real program's chooser at its first start (no
# ROM stored), status 0. "rom" (Game > Select ROM...) and "editor" (the game
# editor's "Load directory"): the test cartridge's program (the start-up
# probe, with the program's handlers), its game's save on its way (every
# flush of it held until the test lets the disk answer, once the end has
# begun): the end writes the save first and ends with status 0.
# $1: the program (the real one for "first", the start-up probe for the
# others), $2: x_windows, $3: a folder for this run, $4: the case, $5: the
# signal, $6: the preloaded library (not for "first").
program=$1 windows=$2 dir=$3 case=$4 signal=$5 shim=$6
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home/.config/.taviks_revar_zadove" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
# The editor is there in developer mode.
[ "$case" = editor ] && echo '{"configuration": {"developerMode": true}}' > \
    "$dir/home/.config/.taviks_revar_zadove/orva.json"
start_own_display

save="$dir/data/saves/zadove_test_cartridge.bin"
gate="$dir/disk_answers"
set -- HOME="$dir/home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
[ "$case" = first ] || set -- "$@" LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/data/saves/" SLOW_FSYNC_GATE="$gate" \
    STARTUP_PROBE_SAVE=1
program_env "$@" setsid "$program" > "$log" 2>&1 &
pid=$!

if [ "$case" = first ]; then
    rom_chooser() { chooser_window "Choose your USA"; }
    wait_window rom_chooser "the first start's chooser never opened"
    grep -q "waiting for the ROM to be chosen" "$log" || give_up "the ROM chooser was not waited for"
else
    wait_save_on_its_way
    wait_window game_window "no game window"
    window=$found
    open_the_chooser "$case"
fi
echo "the chooser is open"
kill -STOP "$xvfb"
echo "the display no longer answers"
kill "-$signal" "$pid"
if [ "$case" != first ]; then
    wait_for "SIG$signal was not answered while the chooser was open" \
        grep -q "^\[ZADOVE\] Signal [0-9]* ([A-Za-z]*): the program ends\.$" "$log"
    [ -e "$save" ] && give_up "the save was on disk before the disk answered"
    : > "$gate"
fi
wait_program_end "SIG$signal did not end the program while the chooser was open and the display did not answer"
wait_session_gone
kill -CONT "$xvfb" 2>/dev/null
kill "$xvfb" 2>/dev/null
cat "$log"
if [ "$case" != first ]; then
    if [ "$(od -An -tu1 -N1 "$save" 2>/dev/null | tr -d ' ')" = 1 ]; then echo "the save is on disk"; else echo "no save"; fi
fi
echo "exit=$status"
