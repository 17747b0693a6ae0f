#!/bin/sh
# The program waiting in its ROM picker ends on SIGTERM through its own
# end, with status 0: the dialog is not waited for. Needs a display for the
# dialog.
# $1: the program, $2: a data folder for this run.
[ -n "$DISPLAY" ] || { echo "no display for the file dialog"; exit 77; }
rm -rf "$2" && mkdir -p "$2"
log="$2/program.log"
TAVIK_DATA_DIR="$2" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$1" > "$log" 2>&1 &
pid=$!
tries=0
until grep -q "waiting for the ROM to be chosen" "$log"; do
    kill -0 "$pid" 2>/dev/null || { cat "$log"; echo "ended before the picker opened"; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || { kill -9 "$pid"; cat "$log"; echo "the picker never opened"; exit 1; }
    sleep 0.1
done
# Repeated until the program says it came: its handler, in place before the
# picker, answers one that comes while the program ends as well.
tries=0
while kill -0 "$pid" 2>/dev/null && ! grep -q "Signal 15" "$log"; do
    kill -TERM "$pid" 2>/dev/null
    tries=$((tries + 1))
    [ "$tries" -le 150 ] || { kill -9 "$pid"; cat "$log"; echo "SIGTERM did not end the program"; exit 1; }
    sleep 0.2
done
wait "$pid"
echo "exit=$?"
