#!/bin/sh
# Device memory made under an address-space limit (the library $2, loaded
# ahead of the C library, sets it at the driver's first allocation of 8 MiB
# or more once the device is made, and gives the room back after it), which
# Mesa's software driver says it made, its mapping mmap's MAP_FAILED: the
# renderer's map of it fails, which it says in the limit's words, and it
# uses no such mapping, neither itself nor through a copy the driver would
# read it with, so the game runs on to its end, which the test cartridge's
# own driver brings by closing the window.
# $1: the test cartridge's program, $3: a folder for this run.
program=$1 shim=$2 dir=$3
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

# One heap of the C library's for every thread: the room the limit leaves
# after the refusal is then the same on a loaded machine, where more threads
# at once would each take a heap of 64 MiB of address space of their own.
env MALLOC_ARENA_MAX=1 ADDRESS_SPACE_LIMIT_AT="device memory" LD_PRELOAD="$shim" HOME="$dir/home" TAVIK_DATA_DIR="$dir/data" \
    CARTRIDGE_REPORT="$dir/report.txt" SDL_AUDIODRIVER=dummy setsid "$program" > "$log" 2>&1 &
pid=$!
wait_program_end "the program did not end"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
grep -q "^\[limit\] the address space is limited at the device memory$" "$log" || echo "the limit was never set"
echo "exit=$status"
