#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ZADOVE_BUILD). The
# configure step runs every time: it is quick, and it is what notices a new
# component or test folder.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake -S "$ZADOVE_ROOT" -B "$ZADOVE_BUILD" -G Ninja ${TAVIK_ROM_XXH3:+-DTAVIK_ROM_XXH3=$TAVIK_ROM_XXH3} >/dev/null
cmake --build "$ZADOVE_BUILD" "$@"
