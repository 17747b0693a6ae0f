# Sourced, after own_display.sh, by the tests of a data folder on a mount
# that stops answering: the tests' own file system (tests/support/stuck_fs.c,
# at `stuck_fs`) passes a folder through and holds one kind of call on it
# for good. They set `dir` (a folder for the run) and, once the program
# runs, `pid`.

# Takes away a mount an earlier run left at $1 (one ended from outside
# before its end), before its folder is made anew.
unmount_left() { fusermount3 -uz "$1" 2> /dev/null; }

# mount_stuck <folder> <mount point> <call> <match> [<after> [<its match>]]
# Mounts the folder at the mount point through the stuck file system, which
# holds what the rest names (see stuck_fs.c) and names what it held in
# "$dir/control/held". Status 77 (skipped) where it was not built or cannot
# mount. However the test ends, the held calls go on and the mount goes: no
# process is left stuck in the kernel.
mount_stuck() {
    [ -n "$stuck_fs" ] || { echo "the stuck file system was not built (no libfuse3 headers: libfuse3-dev)"; exit 77; }
    [ -w /dev/fuse ] || { echo "no /dev/fuse to mount through"; exit 77; }
    stuck_source=$1 stuck_view=$2
    shift 2
    mkdir -p "$stuck_source" "$stuck_view" "$dir/control" || exit 1
    "$stuck_fs" "$stuck_source" "$stuck_view" "$dir/control" "$@" 2> "$dir/stuck_fs.log" &
    fs_pid=$!
    trap release_mount EXIT
    wait_for -e -q "" mounted_or_gone
    grep -q " $stuck_view fuse" /proc/mounts ||
        { cat "$dir/stuck_fs.log"; echo "the stuck file system could not mount (no right to mount?)"; exit 77; }
}
mounted_or_gone() { grep -q " $stuck_view fuse" /proc/mounts || ! kill -0 "$fs_pid" 2> /dev/null; }
release_mount() {
    kill -TERM "$fs_pid" 2> /dev/null
    wait "$fs_pid" 2> /dev/null
}

# Whether the mount holds a call now, or did.
held() { [ -e "$dir/control/held" ]; }
# The first call it held, as stuck_fs names it ("read /saves/x.bin.tmp.AbC12").
first_held() { head -n 1 "$dir/control/held"; }

# The program ended: it is gone, a zombie, or its exit is under way while
# the kernel holds its main thread in the mount's call (a thread inside a
# call the file system has taken waits for its answer, whatever ends the
# process): the exit left SIGKILL pending in that thread.
ended() {
    ! kill -0 "$pid" 2> /dev/null && return 0
    [ "$(sed 's/.*) //' /proc/"$pid"/stat 2> /dev/null | cut -c1)" = Z ] && return 0
    pending=$(awk '$1 == "SigPnd:" { print $2 }' /proc/"$pid"/status 2> /dev/null)
    [ -n "$pending" ] && [ $((0x$pending & 0x100)) -ne 0 ]
}

# Waits for the program to end while the mount holds its call (gives up
# with $1) and sets `done_at` (date +%s) to when it did. A thread of it may
# still be in the mount's call, which the kernel waits for once the file
# system has it, however the process ends: the mount answers then, and the
# process goes, with the status it ended with (`status`), and so does
# every process of its session.
wait_end_on_the_mount() {
    wait_for -e "$1" ended
    done_at=$(date +%s)
    release_mount
    wait "$pid"
    status=$?
    wait_session_gone
    echo "no process of the program was left"
}

# Says whether the program ended within $1 s of the time $2 (date +%s),
# as it ended at $3, a second of slack for the test's own looks.
say_ended_within() {
    [ $(($3 - $2)) -le $(($1 + 1)) ] && echo "the program ended within $1 s" ||
        echo "the program ended $(($3 - $2)) s after"
}
