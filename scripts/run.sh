#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target taviks_revar_zadove
source "$root/scripts/env.sh"
exec "$ZADOVE_BUILD/shell/taviks_revar_zadove" "$@"
