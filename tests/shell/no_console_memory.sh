#!/bin/sh
# The console's memory cannot be reserved (the address space is limited to
# 1 GiB, under the 4 GiB the reservation takes): the message, and status 1.
# $1: the program, $2: a folder for this run.
. "$(dirname "$0")/own_display.sh"
rm -rf "$2" && mkdir -p "$2/data" || exit 1
write_image "$2/data/taviks_revar.z64"
ulimit -v 1048576 || { echo "the address space cannot be limited"; exit 77; }
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_DATA_DIR="$2/data" "$1" 2>&1
echo "exit=$?"
