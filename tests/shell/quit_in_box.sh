#!/bin/sh
# The program showing a message box ends on SIGTERM, through its one end,
# and the box goes with it. The box is the one that says the data folder
# cannot be created (status 1). Needs a display, and a font for
# SDL's box on it. SDL's own video driver for that display, not the dummy
# one: SDL's X11 box reads the display's data of the driver in use.
# $1: the program, $2: a folder for this run.
[ -n "$DISPLAY" ] || { echo "no display for the message box"; exit 77; }
rm -rf "$2" && mkdir -p "$2" && echo > "$2/file"
log="$2/program.log"
TAVIK_DATA_DIR="$2/file/data" SDL_AUDIODRIVER=dummy "$1" > "$log" 2>&1 &
pid=$!
tries=0
until grep -q "Could not create the data folder" "$log"; do
    kill -0 "$pid" 2>/dev/null || { cat "$log"; echo "ended before the box"; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || { kill -9 "$pid"; cat "$log"; echo "the box never came"; exit 1; }
    sleep 0.1
done
# Repeated, in case one lands before the program has its handler, until
# the program says it came.
tries=0
while kill -0 "$pid" 2>/dev/null && ! grep -q "Signal 15" "$log"; do
    kill -TERM "$pid" 2>/dev/null
    tries=$((tries + 1))
    [ "$tries" -le 150 ] || { kill -9 "$pid"; cat "$log"; echo "SIGTERM did not end the program"; exit 1; }
    sleep 0.2
done
wait "$pid"
status=$?
cat "$log"
if grep -q "the message box could not be shown" "$log"; then
    echo "no message box could be shown on this display"
    exit 77
fi
echo "exit=$status"
