#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ZADOVE_BUILD). The
# configure step runs every time: it is quick, and it is what notices a new
# component or test folder.
#
# The ROM check's hash is set at every configure from TAVIK_ROM_XXH3, so a
# value given once does not stay in the build folder: unset or empty builds
# the program without the check.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake -S "$ZADOVE_ROOT" -B "$ZADOVE_BUILD" -G Ninja "-DTAVIK_ROM_XXH3=${TAVIK_ROM_XXH3-}" >/dev/null
cmake --build "$ZADOVE_BUILD" "$@"
