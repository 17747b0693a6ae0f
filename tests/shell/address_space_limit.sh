#!/bin/sh
# An address-space limit refuses one step of the start (the library $2,
# loaded ahead of the C library, sets it at the step $4; with $5 a refused
# thread's room comes back at once). Every refusal names the limit, nothing
# blames the graphics driver, the renderer's refusal is said once, and the
# status is 1.
# The start-up probe ($1) on a display of its own; $3: a folder for this run.
probe=$1 shim=$2 dir=$3 step=$4 give_back=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/home" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
start_own_display

program_env ${give_back:+ADDRESS_SPACE_LIMIT_GIVE_BACK=1} ADDRESS_SPACE_LIMIT_AT="$step" LD_PRELOAD="$shim" \
    HOME="$dir/home" setsid "$probe" > "$log" 2>&1 &
pid=$!

# The end's box is up once its text is out; SIGTERM closes it.
said_it_ends() { grep -q "^The program ends\.$" "$log" || ended; }
wait_for -e "the program never said that it ends" said_it_ends
# Closed with SIGTERM, repeated in case one lands before the box watches
# for it; a program whose box could not be shown has ended already.
wait_program_end "the program did not end" TERM
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
grep -q "^\[limit\] the address space is limited at the $step$" "$log" || echo "the limit was never set"
# The renderer's refusal comes once, in the end's words.
echo "lack of memory is said $(grep -c 'for lack of memory' "$log") time(s)"
echo "exit=$status"
