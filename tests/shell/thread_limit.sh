#!/bin/sh
# A thread limit reached while the program starts (the library $4, loaded
# ahead of the C library, refuses a thread once $5 run, as RLIMIT_NPROC
# does): a thread of the program's cannot be made, and neither can the
# box's own helpers. The box is shown all the same, with the game window as
# its parent (WM_TRANSIENT_FOR), and says which thread could not be made;
# the window's close under it ends the program with status 1. The test
# cartridge's program, on a display of its own. $1: the start-up probe, $2:
# x_windows, $3: a folder for this run.
# With "nproc" in place of the library the kernel's own limit of threads
# (RLIMIT_NPROC) is $5, for a user of the test's own whom nothing else runs
# as (root is not held to it), and $1 is the start-up probe or the real
# program (on a synthetic image, which stops at its first function): every
# refusal, of the program's threads, the renderer's or its driver's own,
# names the limit and blames no driver, on standard error and in the end's
# box, which a SIGTERM closes.
# With "pids" a control group's limit of tasks (pids.max, as systemd's
# TasksMax or a container's pids limit sets it) is $5, for a group of the
# test's own that the program starts in (made as root, under cgroup v1's
# pids controller or v2's where its root hands the controller down): every
# refusal names that limit in the same way, and none blames a driver.
program=$1 windows=$2 dir=$3 shim=$4 limit=$5
. "$(dirname "$0")/own_display.sh"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"
setsid=$(command -v setsid) || { echo "no setsid"; exit 77; }

if [ "$shim" = nproc ]; then
    [ "$(id -u)" -eq 0 ] || { echo "only root can run the program as a user of the test's own"; exit 77; }
    # Above this a run may fit under the limit (some 40 threads and 2 or 3
    # per core): nothing is refused then.
    [ "$limit" -le $((40 + 2 * $(nproc))) ] || { echo "a run may fit under $limit threads here"; exit 77; }
    # An id no other process has: made from this script's own.
    user=$((2000000000 + $$))
    write_image "$dir/data/taviks_revar.z64"
    mkdir -p "$dir/home" && chown -R "$user:$user" "$dir" || exit 1
    set -- setpriv --reuid="$user" --regid="$user" --clear-groups prlimit --nproc="$limit" env HOME="$dir/home"
    named="the limit of threads in force (RLIMIT_NPROC) is $limit"
elif [ "$shim" = pids ]; then
    [ "$(id -u)" -eq 0 ] || { echo "only root can make a control group"; exit 77; }
    [ "$limit" -le $((40 + 2 * $(nproc))) ] || { echo "a run may fit under $limit tasks here"; exit 77; }
    if grep -qw pids /sys/fs/cgroup/cgroup.subtree_control 2>/dev/null; then
        root=/sys/fs/cgroup
    elif [ -w /sys/fs/cgroup/pids/cgroup.procs ]; then
        root=/sys/fs/cgroup/pids
    else
        echo "no pids controller to make a control group under (cgroup v2's root hands none down, v1 has none)"
        exit 77
    fi
    group=/thread_limit_$$
    mkdir "$root$group" && echo "$limit" > "$root$group/pids.max" || { echo "no control group could be made"; exit 77; }
    trap 'rmdir "$root$group" 2>/dev/null' EXIT
    write_image "$dir/data/taviks_revar.z64"
    mkdir -p "$dir/home" || exit 1
    # The program starts in the group: the shell that starts it enters it.
    set -- sh -c 'echo $$ > "$0/cgroup.procs" && exec "$@"' "$root$group" env HOME="$dir/home"
    named="the limit of threads and processes in force (pids.max of the control group $group) is $limit"
else
    set -- env LD_PRELOAD="$shim" THREAD_LIMIT="$limit"
fi

start_own_display

program_env "$@" "$setsid" "$program" > "$log" 2>&1 &
pid=$!

# A box carries no process id.
box_window() { "$windows" list | awk -v pid="$pid" '$6 != pid { print $1; exit }'; }
if [ "$shim" = nproc ] || [ "$shim" = pids ]; then
    # The end's box, once its text is out. The real program's own stop may
    # come first: a refusal after it is not said (the end has told), so the
    # box then is the game's own stop and no refusal need be seen.
    refusals() { grep -E "could not start its .* thread|could not be set up" "$log"; }
    boxed() { grep -q "^The program ends\.$" "$log" && box=$(box_window) && [ -n "$box" ]; }
    wait_for "no end's box" boxed
    echo "the box is on the screen"
    sigterm_under_the_box
    wait_program_end "SIGTERM did not end the program under the box"
    wait_session_gone
    kill "$xvfb" 2>/dev/null
    rm -f "$dir/data/taviks_revar.z64"
    cat "$log"
    if refusals | grep -vqF "$named"; then
        echo "a refusal names no limit"
    else
        echo "every refusal names the limit of threads"
    fi
    # The box says what the end said before its last line.
    told=$(awk '/^The program ends\.$/ { print said; exit } /./ { said = $0 }' "$log")
    case "$told" in
        *"$named"*) echo "the box names the limit of threads" ;;
        *"could not start"* | *"could not be set up"* | *"graphics"*) echo "the box says: $told" ;;
        *) echo "the box is the game's own stop: $told" ;;
    esac
    echo "exit=$status"
    exit 0
fi
wait_window game_window "no game window"
window=$found
wait_window box_window "no box on the screen"
box=$found
echo "the box is on the screen"
check_box_parent "$box" "$window"
"$windows" close "$window"
wait_program_end "the window's close was not taken while the box was up"
wait_session_gone
kill "$xvfb" 2>/dev/null
cat "$log"
echo "exit=$status"
