# Sourced by the tests that run the program, most on an X server of their
# own, so that no other test's window is taken for the program's. They set
# `dir` (a folder for the run), `log` (the program's output) and, once it
# runs, `pid`.

# A 16 MiB big-endian image of zeros with the game's internal name at 0x20
# (or $2), which a build without the ROM's hash takes: the game runs the
# same way every time and stops at its first missing function.
write_image() {
    game_name="TAVIK'S REVAR       "
    mkdir -p "$(dirname "$1")"
    head -c 16777216 /dev/zero > "$1"
    printf '\200\067\022\100' | dd of="$1" conv=notrunc status=none
    printf '%s' "${2:-$game_name}" | dd of="$1" bs=1 seek=32 conv=notrunc status=none
}

# How many processes of the program's session (started with setsid as
# `pid`) are alive, not zombies; and whether the program itself ended.
session_alive() {
    for stat in /proc/[0-9]*/stat; do
        sed 's/.*) //' "$stat" 2>/dev/null
    done | awk -v sid="$pid" '$4 == sid && $1 != "Z" { n++ } END { print n + 0 }'
}
# Gives up when a process of the program's session outlives it.
wait_session_gone() {
    tries=0
    while [ "$(session_alive)" -gt 0 ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || give_up "a process of the program outlived it"
        sleep 0.1
    done
}
ended() { ! kill -0 "$pid" 2>/dev/null || [ "$(sed 's/.*) //' /proc/$pid/stat 2>/dev/null | cut -c1)" = Z ]; }

# Starts the server (1280x720) and points DISPLAY at it; `xvfb` is its id.
# Status 77 (skipped) when none starts.
start_own_display() {
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$dir/display" 2> "$dir/xvfb.log" &
    xvfb=$!
    tries=0
    until [ -s "$dir/display" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || { cat "$dir/xvfb.log"; echo "no display"; kill "$xvfb"; exit 77; }
        sleep 0.1
    done
    DISPLAY=:$(cat "$dir/display")
    export DISPLAY
}

# The program's output and why the test failed; what it started ends.
give_up() {
    cat "$log"
    echo "$1"
    kill -9 "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    exit 1
}
