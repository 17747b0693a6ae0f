#!/bin/sh
# A data folder whose file system takes no lock: every flock there fails
# with $5 (37: ENOLCK, a network folder whose lock manager is away; 95:
# EOPNOTSUPP; 38: ENOSYS), or with 0 locks nothing (locks that do not
# meet), through the preloaded library. A first start stores its ROM, the
# game saves, the renderer's configuration and mods.json are written, and
# the window's close ends the program with status 0, nothing left under a
# temporary name. A second start, which changes nothing, keeps mods.json as
# the very file it was (its inode). On a display of its own.
# $1: the start-up probe, $2: x_windows, $3: a folder for this run, $4: the
# preloaded library, $5: the errno of every flock, 0: none.
probe=$1 windows=$2 dir=$3 shim=$4 error=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" "$dir/shader_cache" || exit 1
log="$dir/program.log"
start_own_display

save="$dir/data/saves/zadove_test_cartridge.bin"
saved() { [ -s "$save" ] && ! save_on_its_way; }
inode() { ls -i "$1" 2>/dev/null | cut -d' ' -f1; }
for start in first second; do
    program_env LD_PRELOAD="$shim" SLOW_FSYNC_MATCH="$dir/" FLOCK_ERRNO="$error" STARTUP_PROBE_SAVE=1 HOME="$dir/home" \
        setsid "$probe" > "$log" 2>&1 &
    pid=$!
    wait_window game_window "no game window"
    wait_for "the game's save never reached the file" saved
    "$windows" close "$found"
    wait_program_end "the program did not end"
    wait_session_gone
    [ "$start" = second ] || list_inode=$(inode "$dir/data/mods.json")
    cat "$log"
    echo "the $start start: exit=$status"
done
kill "$xvfb" 2>/dev/null
for file in data/zadove_test_cartridge.z64 data/mods.json home/.taviks_revar_zadove/orva.json; do
    [ -s "$dir/$file" ] && echo "$file is written" || echo "$file is missing"
done
[ -n "$list_inode" ] && [ "$(inode "$dir/data/mods.json")" = "$list_inode" ] && echo "mods.json is the file it was"
left=$(find "$dir/data" "$dir/home" -name '*.temp' -o -name '*.tmp.*')
[ -z "$left" ] && echo "no temporary file left" || echo "left: $left"
