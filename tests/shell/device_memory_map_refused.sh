#!/bin/sh
# Device memory made under an address-space limit (the library $2, loaded
# ahead of the C library, sets it at the driver's first allocation of 8 MiB
# or more once the device is made, and gives the room back after it), which
# Mesa's software driver says it made, its mapping mmap's MAP_FAILED: the
# renderer's map of it fails, every frame. The first refusal stops the
# program: standard error and a box say it once, in the limit's words, and
# that the program ends; nothing is said after that, and the user closing
# the game window under the box ends the program with status 1.
# $1: the test cartridge's program, $3: a folder for this run, $4: x_windows.
program=$1 shim=$2 dir=$3 windows=$4
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

# One heap of the C library's for every thread: the room the limit leaves
# after the refusal is then the same on a loaded machine, where more threads
# at once would each take a heap of 64 MiB of address space of their own.
# The driver only brings the game up ("plain"): the test ends the program.
# Standard output apart, which the C library holds until the process ends.
env MALLOC_ARENA_MAX=1 ADDRESS_SPACE_LIMIT_AT="device memory" LD_PRELOAD="$shim" HOME="$dir/home" TAVIK_DATA_DIR="$dir/data" \
    CARTRIDGE_REPORT="$dir/report.txt" CARTRIDGE_SCRIPT=plain SDL_AUDIODRIVER=dummy setsid "$program" \
    > "$dir/stdout.log" 2> "$log" &
pid=$!

close_the_window_under_the_stop_box
kill "$xvfb" 2>/dev/null
cat "$log"
grep -q "^\[limit\] the address space is limited at the device memory$" "$log" || echo "the limit was never set"
echo "told $(grep -c "could not map its device memory" "$log") time(s)"
sed -n '/^The program ends\.$/,$p' "$log" | tail -n +2 | sed 's/^/after the end: /'
echo "exit=$status"
