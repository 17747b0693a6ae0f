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

# The program's game window: its windows carry its id (a box carries none).
game_window() { "$windows" list | awk -v pid="$pid" '$6 == pid { print $1; exit }'; }
# Waits up to 30 s for the window that $1 (a function) lists, and sets
# `found` to it; gives up with $2.
wait_window() {
    tries=0
    until found=$($1) && [ -n "$found" ]; do
        ended && give_up "ended before: $2"
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || give_up "$2"
        sleep 0.1
    done
}

# Waits up to 60 s for the test cartridge's save, `save`, to be on its way
# (its temporary file is there).
wait_save_on_its_way() {
    tries=0
    until ls "$save".tmp.* > /dev/null 2>&1; do
        ended && give_up "ended before the game saved"
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || give_up "the game never saved"
        sleep 0.1
    done
}
# The top-level window whose line holds the title $1.
chooser_window() { "$windows" list | awk -v title="$1" 'index($0, title) { print $1; exit }'; }
# Clicks $2 $3 (and then $4 $5, when given) in the game window `window`
# until the chooser titled $1 is up (a click before the window takes the
# pointer is lost); sets `chooser` to it.
open_chooser() {
    tries=0
    until chooser=$(chooser_window "$1") && [ -n "$chooser" ]; do
        ended && give_up "ended before the chooser was opened"
        tries=$((tries + 1))
        [ "$tries" -le 30 ] || give_up "the chooser never opened: $("$windows" list)"
        "$windows" click "$window" "$2" "$3"
        if [ -n "$4" ]; then sleep 0.5 && "$windows" click "$window" "$4" "$5"; fi
        waited=0
        until chooser=$(chooser_window "$1") && [ -n "$chooser" ] || [ "$waited" -ge 30 ]; do
            waited=$((waited + 1))
            sleep 0.1
        done
    done
}
# Opens the test cartridge's chooser that $1 names in its game window
# `window`: "editor", the game editor's "Load directory" (developer mode:
# F1 shows the editor over the window, 640x480 on a 1280x720 screen; its
# Textures tab, then the tab's button); "rom", the Game menu on the menu
# bar, then its "Select ROM...". Sets `chooser`.
open_the_chooser() {
    if [ "$1" = editor ]; then
        "$windows" key "$window" F1
        sleep 1
        "$windows" click "$window" 170 72
        open_chooser "Select Folder" 165 190
    else
        open_chooser "Choose your USA" 30 12 63 86
    fi
}

# Waits for the program to end and sets `status` to its exit status; gives
# up after 30 s with $1. $2 (optional): a signal sent again every second
# meanwhile, for a game that goes on after its box.
wait_program_end() {
    tries=0
    until ended; do
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || give_up "${1:-the program did not end}"
        if [ -n "$2" ] && [ $((tries % 10)) -eq 0 ]; then kill "-$2" "$pid" 2>/dev/null; fi
        sleep 0.1
    done
    wait "$pid"
    status=$?
}

# Says whether the box $1 names the game window $2 its parent
# (WM_TRANSIENT_FOR), which a window manager keeps it above; waits a while
# for it, as it may be set just after the box is on the screen. Needs
# `windows` (x_windows).
check_box_parent() {
    tries=0
    until parent=$("$windows" transient-for "$1") && [ "$parent" = "$2" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || break
        sleep 0.1
    done
    [ "$parent" = "$2" ] && echo "the box's parent is the game window" ||
        echo "the box's parent is $parent, not the game window $2"
}

# Sends SIGTERM while a box is up until the program says it came (it ends
# the program under any box), repeated in case one lands before the
# program has its handler.
sigterm_under_the_box() {
    tries=0
    until grep -q "Signal 15" "$log"; do
        ended && give_up "the program ended before the SIGTERM"
        kill -TERM "$pid" 2>/dev/null
        tries=$((tries + 1))
        [ "$tries" -le 150 ] || give_up "SIGTERM did not reach the program"
        sleep 0.2
    done
}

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
    # A server a test stopped ends once it goes on.
    kill -CONT "$xvfb" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    exit 1
}
