#!/bin/sh
# An end before the game starts, with no display: its words on standard
# error and status 1, never a crash. $1: the program, $2: a folder for this
# run, $3: the case:
#   "rom_setup": the ROM's read-ahead thread refused while the ROM is set
#     up (by the library $4, loaded ahead of the C library, once four
#     threads run: the main thread, the boxes', the end's signal thread and
#     its watch)
#     ends as a stop that names it;
#   "data_folder": a data folder whose path cannot be made whole (relative,
#     in a working folder too deep for the system to name) is one that
#     cannot be used.
program=$1 dir=$2 case=$3 shim=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" || exit 1
set -- env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
case $case in
rom_setup)
    write_image "$dir/data/taviks_revar.z64"
    set -- "$@" TAVIK_DATA_DIR="$dir/data" THREAD_LIMIT=4 LD_PRELOAD="$shim"
    ;;
data_folder)
    # Deeper than the 4 KiB a working folder may be named in.
    cd "$dir" || exit 1
    level=$(printf '%0200d' 0)
    for _ in $(seq 24); do mkdir "$level" && cd -P "$level" || exit 1; done
    set -- "$@" TAVIK_DATA_DIR=data
    ;;
esac
"$@" "$program" 2>&1
echo "exit=$?"
