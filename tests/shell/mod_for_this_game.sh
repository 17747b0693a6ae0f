#!/bin/sh
# A mod in the mods folder names this game, which registers no mod game id.
# $1: the program, $2: a folder for this run.
. "$(dirname "$0")/own_display.sh"
rm -rf "$2" && mkdir -p "$2/data/mods/named" || exit 1
write_image "$2/data/taviks_revar.z64"
printf '%s' '{"game_id": "taviks_revar", "id": "named", "display_name": "Named", "version": "1.0.0",
 "authors": ["Tester"], "minimum_zadove_version": "0.1.0"}' > "$2/data/mods/named/mod.json"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_DATA_DIR="$2/data" "$1" 2>&1
echo "exit=$?"
