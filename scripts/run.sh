#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program. The player's
# data (stored ROM, saves, settings, mods) is kept in the user's data folder,
# not beside the executable under build/, so that removing the build loses
# nothing; TAVIK_DATA_DIR set by the caller wins.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target taviks_revar_zadove
source "$root/scripts/env.sh"
if [ -z "${TAVIK_DATA_DIR:-}" ]; then
    data_home="${XDG_DATA_HOME:-}"
    [ -n "$data_home" ] || data_home="$HOME/.local/share"
    export TAVIK_DATA_DIR="$data_home/taviks_revar"
fi
mkdir -p "$TAVIK_DATA_DIR"
exec "$ZADOVE_BUILD/shell/taviks_revar_zadove" "$@"
