#!/usr/bin/env bash
# Installs the dependencies, checks the formatting, builds, and runs the
# whole test suite on an X server of its own (scripts/own-display.sh), with
# Mesa's software Vulkan and SDL's dummy audio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# Formatting first: it takes a second and says what is off before a build.
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh"
source "$root/scripts/env.sh"
# A build straight after a build has nothing to do: a rule that always runs
# (a depfile that names another file than its rule's output) would make
# every build, run and test command pay for it again.
again=$(cmake --build "$ZADOVE_BUILD" 2>&1)
if ! grep -q "^ninja: no work to do" <<<"$again"; then
    echo "test: a second build was not a no-op:"
    head -n 20 <<<"$again"
    echo "test: why a third one would build again:"
    ninja -C "$ZADOVE_BUILD" -n -d explain 2>&1 | grep -v -i "verify_\?globs" | head -n 40
    exit 1
fi

export SDL_AUDIODRIVER=dummy
export VK_ICD_FILENAMES=$(ls /usr/share/vulkan/icd.d/lvp_icd*.json 2>/dev/null | head -n 1)
export LIBGL_ALWAYS_SOFTWARE=1
cd "$ZADOVE_BUILD"
bash "$root/scripts/own-display.sh" ctest --output-on-failure -j "$(nproc)" "$@"
