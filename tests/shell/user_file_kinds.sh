#!/usr/bin/env bash
# One file the program reads from its data folder (or the renderer's
# configuration under XDG_CONFIG_HOME), replaced in turn by a FIFO, a folder,
# a link to /dev/zero and a link that leads to itself: the real program,
# started on each, names the file in a message and goes on (to the game, or
# to the ROM picker for the stored ROM) without waiting on it or aborting.
# Once it is shown to be past its readers it is ended by a signal. A mod's
# configuration ("mod_config/<id>.json") is read only for a mod opened for
# this game, and no mod is: the program goes on without looking at it.
# $1: the program, $2: a folder for this run, $3: the file, as named in the
# data folder ("orva.json": the renderer's own).
program=$1 work=$2 file=$3
. "$(dirname "$0")/own_display.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 77; }
rm -rf "$work" && mkdir -p "$work" || exit 1

image="$work/image.z64"
write_image "$image"

failures=0
fail() {
    echo "FAILED: $file as $kind: $*"
    sed 's/^/    /' "$log" | tail -n 40
    failures=$((failures + 1))
}

# A message names the file (the start-up's own lines name every path).
named() { grep -F -- "$path" "$log" | grep -qv "\] \(ROM path\|config_path\) = "; }

# The message naming the file (unless it is never read) and the line `past`
# have come.
progressed() { { [ "$read" -eq 0 ] || named; } && grep -qF -e "$past" -e "${past_or:-$past}" "$log"; }

for kind in fifo folder zero loop; do
    data="$work/$kind/data" home="$work/$kind/home"
    log="$work/$kind/program.log"
    mkdir -p "$data" "$home/.config" || exit 1
    : > "$log"
    [ "$file" = taviks_revar.z64 ] || cp "$image" "$data/taviks_revar.z64"
    case "$file" in
        orva.json) path="$home/.config/.taviks_revar_zadove/orva.json" ;;
        *) path="$data/$file" ;;
    esac
    read=1
    case "$file" in
        mod_config/*)
            read=0
            id=$(basename "$file" .json)
            mkdir -p "$data/mods/$id"
            printf '{"game_id": "taviks_revar", "id": "%s", "display_name": "%s", "version": "1.0.0", "authors": ["Tester"], "minimum_zadove_version": "0.1.0"}' \
                "$id" "$id" > "$data/mods/$id/mod.json"
            ;;
    esac
    mkdir -p "$(dirname "$path")"
    case "$kind" in
        fifo) mkfifo "$path" ;;
        folder) mkdir "$path" ;;
        zero) ln -s /dev/zero "$path" ;;
        loop) ln -s "$(basename "$path")" "$path" ;;
    esac

    HOME="$home" XDG_CONFIG_HOME="$home/.config" TAVIK_DATA_DIR="$data" SDL_AUDIODRIVER=dummy \
        STARTUP_PROBE_REPORT="$work/$kind/report.txt" "$program" > "$log" 2>&1 &
    pid=$!
    if [ "$file" = taviks_revar.z64 ]; then
        past="waiting for the ROM to be chosen"
    elif [ "$read" -eq 0 ]; then
        # The mods are scanned before the window is asked for; the game
        # itself may stop early on an image of zeros.
        past="[ZADOVE] create_window called"
    else
        # The renderer set up; or the game's stop on the image of zeros,
        # which comes after every reader of the data folder, and once the
        # end has begun nothing else is set up.
        past="[display] resolution="
        past_or="The program ends."
    fi
    # Up to the bound, or the program's end, whichever comes first.
    waited=0
    wait_for -q "" progressed || ended || waited=1
    # One SIGTERM: the program's own handler takes it from its start.
    kill -TERM "$pid" 2> /dev/null
    wait_program_end "$file as $kind: the program did not end on SIGTERM"
    if [ "$waited" -eq 1 ]; then
        fail "neither its message nor the program's progress within $wait_bound s"
    elif grep -qE "\[CRASH\]|terminate called" "$log" || [ "$status" -eq 134 ] || [ "$status" -eq 139 ]; then
        fail "the program aborted (status $status)"
    elif [ "$read" -eq 0 ]; then
        if grep -qF -- "$past" "$log"; then
            echo "$file as $kind: not read; the program went on"
        else
            fail "the program ended before it went on"
        fi
    elif ! named; then
        fail "no message names it"
    else
        echo "$file as $kind: $(grep -F -- "$path" "$log" | grep -v "\] \(ROM path\|config_path\) = " | head -n 1)"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "every kind as expected"
