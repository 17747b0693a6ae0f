#!/bin/sh
# The console's memory is reserved, and then a thread cannot be made: the
# address-space limit leaves no room for its stack (the library $2, loaded
# ahead of the C library, sets it once the reservation is made). The message
# names the limit, nothing blames the graphics driver, status 1.
# $1: the program, $2: the library, $3: a folder for this run.
. "$(dirname "$0")/own_display.sh"
rm -rf "$3" && mkdir -p "$3/data" || exit 1
write_image "$3/data/taviks_revar.z64"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_DATA_DIR="$3/data" \
    LD_PRELOAD="$2" "$1" > "$3/log" 2>&1
echo "exit=$?" >> "$3/log"
cat "$3/log"
# A machine that cannot reserve the console memory at all cannot show it.
if grep -q "^Failed to allocate memory!" "$3/log"; then
    echo "the console memory cannot be reserved here"
    exit 77
fi
