# Sourced by the tests that run the program, most on an X server of their
# own, so that no other test's window is taken for the program's. They set
# `dir` (a folder for the run), `log` (the program's output) and, once it
# runs, `pid`; they wait for the program through wait_for (wait_for.sh). A
# script of another folder sets `shell_tests` to this one's.
. "${shell_tests:-$(dirname "$0")}/wait_for.sh"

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

# program_env [<setting>=<value>...] <command> [<arg>...]
# Runs the command, in place of the shell that calls it, with the settings
# every run of the program takes: its data folder, the start-up probe's
# report and Mesa's shader cache in the run's folder `dir` (none shared with
# another test's), the probe's game running until the test ends it (the
# program and the test cartridge take no notice of the probe's settings),
# and no sound. The settings given come after these, and so replace them.
# Call it as a process of its own: `program_env ... &` (its $! is then the
# program's) or in ( ).
program_env() {
    exec env TAVIK_DATA_DIR="$dir/data" STARTUP_PROBE_REPORT="$dir/report.txt" STARTUP_PROBE_RUN_MS=600000 \
        MESA_SHADER_CACHE_DIR="$dir/shader_cache" SDL_AUDIODRIVER=dummy "$@"
}

# How many processes of the program's session (started with setsid as
# `pid`) are alive, not zombies; and whether the program itself ended.
session_alive() {
    for stat in /proc/[0-9]*/stat; do
        sed 's/.*) //' "$stat" 2>/dev/null
    done | awk -v sid="$pid" '$4 == sid && $1 != "Z" { n++ } END { print n + 0 }'
}
# Gives up when a process of the program's session outlives it.
session_gone() { [ "$(session_alive)" -eq 0 ]; }
wait_session_gone() { wait_for -e "a process of the program outlived it" session_gone; }
ended() { ! kill -0 "$pid" 2>/dev/null || [ "$(sed 's/.*) //' /proc/$pid/stat 2>/dev/null | cut -c1)" = Z ]; }

# The program's game window: its windows carry its id (a box carries none).
game_window() { "$windows" list | awk -v pid="$pid" '$6 == pid { print $1; exit }'; }
# Waits for the window that $1 (a function) lists, and sets `found` to it;
# gives up with $2.
window_listed() { found=$($1) && [ -n "$found" ]; }
wait_window() { wait_for "$2" window_listed "$1"; }

# Waits for the test cartridge's save, `save`, to be on its way (its
# temporary file is there).
save_on_its_way() { ls "$save".tmp.* > /dev/null 2>&1; }
wait_save_on_its_way() { wait_for "the game never saved" save_on_its_way; }
# Whether a window's line matches the awk pattern $1; sets `found` to the
# first that does.
window_matching() { found=$("$windows" list | awk "$1" | head -n 1) && [ -n "$found" ]; }
# Chooses the file $1 in the program's ROM picker (its only window at
# first) as a user would: the path typed into it, again every 5 s with the
# old text selected while the picker takes no file, as keys that come
# before the picker is ready for them are lost.
choose_in_the_picker() {
    picker_file=$1
    wait_for "the picker never came" window_matching '/Choose your USA/'
    # With no window manager to keep it there, the picker is on the screen,
    # its buttons within it.
    picker_place=$(echo "$found" | awk '{ if ($2 >= 0 && $3 >= 0 && $2 + $4 <= 1280 && $3 + $5 <= 720) print "the picker lay within the screen"
                                          else print "the picker reached past the 1280x720 screen: " $0 }')
    wait_for "the program never waited for the ROM" grep -q "waiting for the ROM to be chosen" "$log"
    wait_for -r 50 type_in_the_picker "the picker took no file" grep -q "the file dialog closed" "$log"
}
type_in_the_picker() {
    "$windows" locate "$(echo "$found" | cut -d' ' -f1)" "$picker_file
" || give_up "could not type into the picker"
}
# The top-level window whose line holds the title $1.
chooser_window() { "$windows" list | awk -v title="$1" 'index($0, title) { print $1; exit }'; }
chooser_up() { chooser=$(chooser_window "$1") && [ -n "$chooser" ]; }
# Clicks $2 $3 in the game window `window` every 3 s until the chooser
# titled $1 is up (a click before the window takes the pointer is lost);
# with $4 $5, $2 $3 is a menu and $4 $5 its item (choose_from_menu). Sets
# `chooser` to it.
open_chooser() {
    if [ -n "$4" ]; then
        choose_from_menu "$2" "$3" "$4" "$5" "the chooser never opened" chooser_up "$1"
    else
        click_x=$2 click_y=$3
        wait_for -r 30 '"$windows" click "$window" "$click_x" "$click_y"' "the chooser never opened" chooser_up "$1"
    fi
}

# choose_from_menu <menu x> <menu y> <item x> <item y> <wait_for's arguments>
# Chooses the item of the menu on the menu bar of the game window `window`
# with the pointer, as a user does, until wait_for's condition holds: the
# item is clicked once the menu shows, once the colour at the item's place
# is no longer the one read there before the menu's click. The menu is
# clicked again 3 s after a click that showed nothing or whose item's click
# was not taken (a click before the window takes the pointer is lost, and so
# is the window's first picture taken for the menu).
choose_from_menu() {
    menu_x=$1 menu_y=$2 item_x=$3 item_y=$4 under_menu="" menu_clicked=0
    shift 4
    wait_for -r 1 menu_step "$@"
}
menu_step() {
    now=$(date +%s)
    if [ -n "$under_menu" ] && colour=$("$windows" pixel "$window" "$item_x" "$item_y") &&
        [ "$colour" != "$under_menu" ]; then
        "$windows" click "$window" "$item_x" "$item_y"
        under_menu="" menu_clicked=$now
    elif [ $((now - menu_clicked)) -ge 3 ]; then
        under_menu=$("$windows" pixel "$window" "$item_x" "$item_y")
        "$windows" click "$window" "$menu_x" "$menu_y"
        menu_clicked=$now
    fi
}

# Whether the colour the game window `window` shows at $1 $2 is not $3.
colour_is_not() { colour=$("$windows" pixel "$window" "$1" "$2") && [ "$colour" != "$3" ]; }

# Opens the test cartridge's chooser that $1 names in its game window
# `window`: "editor", the game editor's "Load directory" (developer mode:
# F1 shows the editor over the window, 640x480 on a 1280x720 screen; its
# Textures tab, then the tab's button); "rom", the Game menu on the menu
# bar, then its "Select ROM...". Sets `chooser`.
# F1 is pressed once the menu bar is drawn (the program takes keys from
# then on), and again every 10 s while the colour at the tab's place stays
# what it was (a key the window did not take); the tab and its button are
# clicked together, again every 3 s until the chooser is up (a click on the
# button before the tab's content is drawn is lost, and the tab's click
# again changes nothing).
open_the_chooser() {
    if [ "$1" = editor ]; then
        wait_for "the menu bar never showed" colour_is_not 200 4 000000
        before_editor=$("$windows" pixel "$window" 170 72)
        wait_for -r 100 '"$windows" key "$window" F1' "the editor never showed" colour_is_not 170 72 "$before_editor"
        wait_for -r 30 '"$windows" click "$window" 170 72 && "$windows" click "$window" 165 190' \
            "the chooser never opened" chooser_up "Select Folder"
    else
        open_chooser "Choose your USA" 30 12 63 86
    fi
}

# Waits for the program to end and sets `status` to its exit status; gives
# up with $1. $2 (optional): a signal sent again every second meanwhile, for
# a game that goes on after its box.
wait_program_end() {
    if [ -n "$2" ]; then
        end_signal=$2
        wait_for -e -r 10 'kill "-$end_signal" "$pid" 2> /dev/null' "${1:-the program did not end}" ended
    else
        wait_for -e "${1:-the program did not end}" ended
    fi
    wait "$pid"
    status=$?
}

# Once the stop's box is up beside the game window (a box carries no process
# id): the window closed under it, and the program and its session gone.
box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
box_beside_the_window() {
    grep -q "^The program ends\.$" "$log" && box=$(box_window) && [ -n "$box" ] && window=$(game_window) &&
        [ -n "$window" ]
}
close_the_window_under_the_stop_box() {
    box="" window=""
    wait_for "no stop's box beside the window" box_beside_the_window
    echo "the stop's box is up"
    "$windows" close "$window"
    wait_program_end "the program did not end when its window was closed"
    wait_session_gone
}

# Says whether the box $1 names the game window $2 its parent
# (WM_TRANSIENT_FOR), which a window manager keeps it above; waits a while
# for it, as it may be set just after the box is on the screen. Needs
# `windows` (x_windows).
parent_is() { parent=$("$windows" transient-for "$1") && [ "$parent" = "$2" ]; }
check_box_parent() {
    wait_for -q "the box's parent is not the game window" parent_is "$1" "$2"
    [ "$parent" = "$2" ] && echo "the box's parent is the game window" ||
        echo "the box's parent is $parent, not the game window $2"
}

# Sends SIGTERM while a box is up until the program says it took it: its
# own handler, in place from its start, ends the program under any box.
sigterm_under_the_box() {
    wait_for -r 2 'kill -TERM "$pid" 2> /dev/null' "SIGTERM did not reach the program" grep -q "Signal 15" "$log"
}
# Sends SIGTERM until the program says $1 (a box or a dialog that closed) or
# has ended, again in case one lands before the box watches for it; gives
# up with $2.
said_or_ended() { ended || grep -q "$1" "$log"; }
sigterm_until() { wait_for -e -r 2 'kill -TERM "$pid" 2> /dev/null' "$2" said_or_ended "$1"; }

# Sets `tid` to the program's thread named $1 (the main thread when
# empty), waiting for it to be made.
find_thread() {
    tid=$pid
    [ -n "$1" ] || return 0
    thread_name=$1
    wait_for "no thread named $1" thread_named
}
thread_named() { tid=$(grep -lx "$thread_name" /proc/"$pid"/task/*/comm 2>/dev/null | head -n 1 | cut -d/ -f5) && [ -n "$tid" ]; }
# Sends the signal $1 (by name, as SEGV) to the thread `tid`, as a fault is
# the thread's that met it: tgkill, where kill(1) would leave the thread to
# the kernel's choice.
signal_thread() {
    python3 -c 'import ctypes, signal, sys
pid, tid, name = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
sys.exit(ctypes.CDLL(None).syscall(234, pid, tid, signal.Signals["SIG" + name]) != 0)' "$pid" "$tid" "$1" ||
        give_up "could not send $1 to thread $tid"
}

# Starts the server (1280x720) and points DISPLAY at it; `xvfb` is its id.
# Status 77 (skipped) when none starts. The server takes a number no other
# has, as it binds it (-displayfd), and never resets: a server resets once
# its last client has gone, as each x_windows look and each start of the
# program leaves it, and drops a client that comes meanwhile, which then
# finds no display.
start_own_display() {
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3> "$dir/display" 2> "$dir/xvfb.log" &
    xvfb=$!
    display_named_or_gone() { [ -s "$dir/display" ] || ! kill -0 "$xvfb" 2> /dev/null; }
    wait_for -e -q "no display" display_named_or_gone
    [ -s "$dir/display" ] || { cat "$dir/xvfb.log"; echo "no display"; kill "$xvfb" 2> /dev/null; exit 77; }
    DISPLAY=:$(cat "$dir/display")
    export DISPLAY
}

# How many clients the test's own server holds: each is a connected socket
# under the display's name, the server's end of it.
display_clients() {
    awk -v name="@/tmp/.X11-unix/X${DISPLAY#:}" '$6 == "03" && $8 == name { n++ } END { print n + 0 }' /proc/net/unix
}

# Ends the test's own X server at once, as a display that goes does (the
# program loses it), and takes away the lock and socket it leaves: two
# servers that start at once beside a stale lock may both take its number,
# the second's socket in place of the first's, whose clients then find no
# server.
kill_display() {
    kill -9 "$xvfb"
    wait "$xvfb" 2> /dev/null
    number=$(cat "$dir/display")
    lock="/tmp/.X$number-lock"
    if [ -f "$lock" ] && [ "$( (tr -d ' \n' < "$lock") 2> /dev/null)" = "$xvfb" ]; then
        rm -f "/tmp/.X11-unix/X$number" "$lock"
    fi
}

# The program's output and why the test failed; what it started ends.
give_up() {
    cat "$log"
    echo "$1"
    kill -9 "$pid" 2>/dev/null
    # A server a test stopped ends once it goes on.
    if [ -n "$xvfb" ]; then
        kill -CONT "$xvfb" 2>/dev/null
        kill "$xvfb" 2>/dev/null
    fi
    exit 1
}
