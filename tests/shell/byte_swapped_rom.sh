#!/bin/sh
# Writes to $1 a 16 MiB image with the game's internal name, in the
# byte-swapped (.v64) order: every two bytes of the big-endian image swapped.
{
    printf '\067\200\100\022'
    head -c 28 /dev/zero
    printf "ATIV'K SERAV R      "
    head -c $((16 * 1024 * 1024 - 52)) /dev/zero
} > "$1"
