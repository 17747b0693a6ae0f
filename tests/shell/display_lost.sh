#!/bin/sh
# The display going away while the program shows a message box (the game
# reaches code it has no function for): the program says so and ends with
# status 1 within a moment, and so does the box's own process. The display
# is an X server of this test's own, killed under the program.
# $1: the program, $2: a folder for this run.
command -v Xvfb > /dev/null || { echo "needs Xvfb for a display of its own"; exit 77; }
rm -rf "$2" && mkdir -p "$2/data" || exit 1
log="$2/program.log"
# A synthetic image with the game's name: accepted when no hash is built in.
image="$2/data/taviks_revar.z64"
head -c 16777216 /dev/zero > "$image"
printf '\200\067\022\100' | dd of="$image" conv=notrunc status=none
printf "TAVIK'S REVAR" | dd of="$image" bs=1 seek=32 conv=notrunc status=none

# The server writes the number of the display it found free to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$2/display" > "$2/xvfb.log" 2>&1 &
server=$!
tries=0
until [ -s "$2/display" ]; do
    kill -0 "$server" 2>/dev/null || { cat "$2/xvfb.log"; echo "Xvfb did not start"; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { kill "$server"; echo "Xvfb never became ready"; exit 1; }
    sleep 0.1
done
display=":$(cat "$2/display")"

# The game reads an empty image: where it goes depends on how its threads
# meet, and on a loaded machine it may reach a break instruction and end
# instead of the box. It is started again then.
box() {
    DISPLAY="$display" TAVIK_DATA_DIR="$2/data" SDL_AUDIODRIVER=dummy "$1" > "$log" 2>&1 &
    pid=$!
    tries=0
    until grep -q "Failed to find function at 0x00000000" "$log"; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return 2; }
        tries=$((tries + 1))
        [ "$tries" -le 900 ] || { kill -9 "$pid"; kill "$server"; cat "$log"; echo "the box never came"; exit 1; }
        sleep 0.1
    done
}
attempt=1
until box "$1" "$2"; do
    attempt=$((attempt + 1))
    [ "$attempt" -le 10 ] || { kill "$server"; cat "$log"; echo "ended before the box every time"; exit 1; }
done
# The box's process, started by SDL for the box.
tries=0
until children=$(pgrep -P "$pid"); do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { kill -9 "$pid"; kill "$server"; cat "$log"; echo "no process for the box"; exit 1; }
    sleep 0.1
done
kill -9 "$server"
wait "$server"

# Running: a process that is neither gone nor a zombie waiting for its
# parent (the box's process outlives the program as one).
running() {
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}
# Generous: the program ends within a second, a loaded machine takes longer.
tries=0
while running "$pid"; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] || { kill -9 "$pid" $children; cat "$log"; echo "the program never ended"; exit 1; }
    sleep 0.1
done
wait "$pid"
status=$?
for child in $children; do
    tries=0
    while running "$child"; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || { kill -9 "$child"; cat "$log"; echo "the box's process $child was left"; exit 1; }
        sleep 0.1
    done
done
cat "$log"
echo "exit=$status"
