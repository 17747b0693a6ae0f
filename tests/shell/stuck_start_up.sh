#!/bin/sh
# The start-up on a data folder whose mount stops answering (the tests'
# stuck file system holds one kind of call on it for good), on the main
# thread, to which the kernel hands a SIGTERM sent to the program unless it
# blocks it: a thread held in the mount's call would run no handler until
# the mount answered. The SIGTERM begins the end all the same: its words
# are said, the end's last, and the program ends within the writes' bound
# and its box's (45 s). What is held ($5):
#   first_copy  at the first start, the read-back before its rename of the
#               ROM's copy chosen in the picker: the copy is not put in
#               place, and the status is 1;
#   stored_rom  the read of the stored image;
#   data_folder the first look at the data folder;
#   settings    the open of settings.ini, which is there.
# The data folder is a folder under the mount, so that a look at it is a
# look through the mount. On the start-up probe, which sets the ROM up as
# the program's first start does with STARTUP_PROBE_FIRST_COPY. $1: the
# start-up probe, $2: x_windows, $3: a folder for this run, $4: the stuck
# file system (empty: not built).
probe=$1 windows=$2 dir=$3 stuck_fs=$4 case=$5
. "$(dirname "$0")/own_display.sh"
. "$(dirname "$0")/stuck_fs.sh"
unmount_left "$dir/mount"
rm -rf "$dir" && mkdir -p "$dir/source/data" "$dir/mount" "$dir/shader_cache" || exit 1
log="$dir/program.log"
: > "$log"

first_copy=""
case $case in
    first_copy) call=read match=/data/taviks_revar.z64.tmp. first_copy=1 ;;
    stored_rom) call=read match=/data/zadove_test_cartridge.z64 ;;
    data_folder) call=getattr match=/data ;;
    settings)
        call=open match=/data/settings.ini
        echo "volume = 0.5" > "$dir/source/data/settings.ini"
        ;;
    *) give_up "no such case: $case" ;;
esac
mount_stuck "$dir/source" "$dir/mount" "$call" "$match"
start_own_display

program_env TAVIK_DATA_DIR="$dir/mount/data" ${first_copy:+STARTUP_PROBE_FIRST_COPY=1} setsid "$probe" > "$log" 2>&1 &
pid=$!
if [ -n "$first_copy" ]; then
    write_image "$dir/chosen.z64"
    choose_in_the_picker "$dir/chosen.z64"
fi
wait_for "the mount never held the start-up's $call" held
echo "the mount holds $(first_held)"
kill -TERM "$pid"
asked=$(date +%s)
wait_end_on_the_mount "the program did not end while the mount held the start-up's $call"
kill "$xvfb" 2> /dev/null
cat "$log"
say_ended_within 45 "$asked" "$done_at"
# The end's words ("The program ends.", or the signal's own line where it
# had nothing else to tell) are the last the program said.
tail -n 1 "$log" | grep -q "[Tt]he program ends\.$" && echo "the end's words came last" ||
    echo "the end's words were not the last: $(tail -n 1 "$log")"
if [ -n "$first_copy" ]; then
    [ -e "$dir/source/data/taviks_revar.z64" ] && echo "the copy was put in place" || echo "the copy is not there"
fi
echo "exit=$status"
