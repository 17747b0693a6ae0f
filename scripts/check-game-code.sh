#!/usr/bin/env bash
# Checks that the translated game keeps to its one form: functions defined,
# called and returning through game/function.h, and console records spelled
# only in their own headers under game/include/game/records/, each console
# address in one of them. The address rules that need comments stripped and
# arguments split are in check-game-addresses.py beside this script.
# Usage: check-game-code.sh [folder under game/ ...]   (default: all of game/)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
addresses="$root/scripts/check-game-addresses.py"
cd "$root/game" || exit 2
if [ $# -gt 0 ]; then targets=("$@"); else targets=(.); fi
mapfile -t files < <(find "${targets[@]}" \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) \
    -not -path '*include/game/function.h' \
    -not -path '*include/game/record.h' -not -path '*include/game/os.h' -not -path '*include/game/hooks.h' \
    -not -path '*include/game/sections.h' \
    -not -path '*/cmake/*' | sort)
records_dir='include/game/records/'
status=0
report() {  # rule, grep output
    if [ -n "$2" ]; then
        echo "== $1"
        echo "$2" | head -n 40
        n=$(echo "$2" | wc -l)
        [ "$n" -gt 40 ] && echo "   ... and $((n - 40)) more"
        status=1
    fi
}
not_records=()
records=()
for f in "${files[@]}"; do case "$f" in *"$records_dir"*) records+=("$f");; *) not_records+=("$f");; esac; done
[ ${#files[@]} -gt 0 ] || exit 0

report "a result written to r2 outside the result setter (use ret / Frame::ret)" \
    "$(grep -nE '(->|\.)r2[[:space:]]*=[^=]|zadove_reg\([^,]+,[[:space:]]*2\)[[:space:]]*=[^=]' "${files[@]}")"
report "an old definition or registration form (use GAME_FUNC and its siblings)" \
    "$(grep -nE '\bZADOVE_FUNC\b|ZADOVE_SECTION_FUNCTIONS|ZADOVE_NAMED_ENTRY|extern "C"' "${files[@]}")"
report "a call outside the call forms (use call<Fn> for a named function, call_addr for an address from data)" \
    "$(grep -nE '\bzadove_call(_f|_d|_addr)?\(|\bLOOKUP_FUNC\(|\bget_function\(' "${files[@]}")"
if [ ${#not_records[@]} -gt 0 ]; then
    report "a record field or global declared outside game/include/game/records/" \
        "$(grep -nE '\b(Field|ArrayField|Global|GlobalArray|Embedded)<[^>]+>[[:space:]]+[a-z_0-9]+[[:space:]]*\{' "${not_records[@]}")"
    report "a console address declared as a constant outside game/include/game/records/ (a global belongs to its record header)" \
        "$(grep -nE 'constexpr[[:space:]]+u?int(32|64)_t[[:space:]]+\w+[[:space:]]*=[[:space:]]*0x8[0-7][0-9A-Fa-f]{6}u?[[:space:]]*;' "${not_records[@]}")"
    report "a raw record offset in a memory access (name the field in its record header)" \
        "$(grep -nE '\b(rd|wr)<[^>]+>\([[:space:]]*rdram[[:space:]]*,[[:space:]]*[A-Za-z_][A-Za-z_0-9]*[[:space:]]*\+[[:space:]]*(0x[0-9A-Fa-f]+|[0-9]+)u?[[:space:]]*[,)]' "${not_records[@]}")"
    report "a raw hex offset added to the address of an f.rd or f.wr (name the field in its record header)" \
        "$(python3 "$addresses" offsets "${not_records[@]}")"
    report "a console address outside game/include/game/records/ (name the global or the game data in its record header; an overlay's own link address goes through overlay_address)" \
        "$(python3 "$addresses" literals "${not_records[@]}")"
fi
if [ ${#records[@]} -gt 0 ]; then
    report "a console address declared in two record headers (declare it once, in the header of what lies there)" \
        "$(python3 "$addresses" twice "${records[@]}")"
fi
overlay_files=()
for f in "${files[@]}"; do case "$f" in *overlays/ovl_*) overlay_files+=("$f");; esac; done
if [ ${#overlay_files[@]} -gt 0 ]; then
    report "a function's link address handed out by an overlay (use address_of<Fn>(): the overlay moves)" \
        "$(grep -nE '\bfunction_address<' "${overlay_files[@]}")"
    report "an overlay's file without its section (GAME_SECTION_ROM, GAME_SECTION_RAM, then GAME_OVERLAY_SECTION or, in a further file of the overlay, GAME_OVERLAY_ADDRESSES)" \
        "$(for f in "${overlay_files[@]}"; do case "$f" in *.h) continue;; esac; grep -qE '^GAME_OVERLAY_(SECTION|ADDRESSES)\(' "$f" || echo "$f"; done)"
fi
exit $status
