# Sourced by the tests that run the program on an X server of their own, so
# that no other test's window is taken for the program's. They set `dir` (a
# folder for the run), `log` (the program's output) and, once it runs, `pid`.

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
