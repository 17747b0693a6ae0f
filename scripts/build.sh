#!/usr/bin/env bash
# Configures (once) and builds everything into build/ (or $ZADOVE_BUILD).
set -euo pipefail
source "$(dirname "$0")/env.sh"
if [ ! -f "$ZADOVE_BUILD/build.ninja" ]; then
    cmake -S "$ZADOVE_ROOT" -B "$ZADOVE_BUILD" -G Ninja ${TAVIK_ROM_XXH3:+-DTAVIK_ROM_XXH3=$TAVIK_ROM_XXH3}
fi
cmake --build "$ZADOVE_BUILD" "$@"
