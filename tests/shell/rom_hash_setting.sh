#!/usr/bin/env bash
# The ROM check's build setting at configure time, on a throwaway project
# that takes the setting from the tree's own cmake/TavikRomHash.cmake and is
# built by a copy of the tree's scripts/build.sh: a malformed hash stops the
# configure step with a message, and the scripts set the hash at every
# configure, so one given before does not stay in the build folder.
# $1: the source tree, $2: a folder for this run.
set -u
root=$1 work=$2
rm -rf "$work" && mkdir -p "$work/project/scripts" "$work/project/cmake" || exit 1
cp "$root/scripts/build.sh" "$root/scripts/env.sh" "$work/project/scripts/" || exit 1
cp "$root/cmake/TavikRomHash.cmake" "$work/project/cmake/" || exit 1
cat > "$work/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(rom_hash_setting LANGUAGES NONE)
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/TavikRomHash.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/rom_hash.txt "${TAVIK_ROM_XXH3}")
PROJECT

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
# expect <what> <status> <configure log> <rom_hash.txt>: exit status 0 with
# the hash the build took, or a failure that names the value.
expect() {
    local what=$1 status=$2 log=$3 taken=$4 want=$5
    if [ "$want" = refused ]; then
        [ "$status" -ne 0 ] || fail "$what: configured"
        grep -q "is not a ROM hash" "$log" || fail "$what: no message: $(cat "$log")"
    else
        [ "$status" -eq 0 ] || fail "$what: status $status: $(cat "$log")"
        [ "$(cat "$taken" 2>/dev/null)" = "$want" ] || fail "$what: took '$(cat "$taken" 2>/dev/null)', not '$want'"
    fi
}

hex=0123456789ABCDEF
# value, then what the build takes ("refused": the configure step stops).
straight=(
    "$hex" "$hex"
    "0x0123456789abcdef" "0x0123456789abcdef"
    "" ""
    "0123456789ABCDEG" refused
    "0123456789ABCDE" refused
    "0123456789ABCDEF0" refused
    "0x" refused
    " $hex" refused
)
for ((i = 0; i < ${#straight[@]}; i += 2)); do
    value=${straight[i]} want=${straight[i + 1]}
    build="$work/straight$i"
    cmake -S "$work/project" -B "$build" -G Ninja "-DTAVIK_ROM_XXH3=$value" > "$build.log" 2>&1
    expect "cmake -DTAVIK_ROM_XXH3='$value'" $? "$build.log" "$build/rom_hash.txt" "$want"
done

# The scripts, one after the other on one build folder, as a user runs them.
export ZADOVE_BUILD="$work/scripts-build"
script() {
    local what=$1 want=$2
    shift 2
    env "$@" bash "$work/project/scripts/build.sh" > "$work/script.log" 2>&1
    expect "$what" $? "$work/script.log" "$ZADOVE_BUILD/rom_hash.txt" "$want"
}
script "TAVIK_ROM_XXH3=$hex build.sh" "$hex" TAVIK_ROM_XXH3=$hex
script "build.sh after it" "" -u TAVIK_ROM_XXH3
script "TAVIK_ROM_XXH3=$hex build.sh again" "$hex" TAVIK_ROM_XXH3=$hex
script "TAVIK_ROM_XXH3= build.sh after it" "" TAVIK_ROM_XXH3=
script "TAVIK_ROM_XXH3=0123456789ABCDEG build.sh" refused TAVIK_ROM_XXH3=0123456789ABCDEG
script "build.sh after a refused value" "" -u TAVIK_ROM_XXH3

[ "$failures" -eq 0 ] || exit 1
echo "every case as expected"
