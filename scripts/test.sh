#!/usr/bin/env bash
# Installs the dependencies, checks the formatting, builds, and runs the
# whole test suite under a virtual display with Mesa's software Vulkan and
# SDL's dummy audio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# Formatting first: it takes a second and says what is off before a build.
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh"
source "$root/scripts/env.sh"

export SDL_AUDIODRIVER=dummy
export VK_ICD_FILENAMES=$(ls /usr/share/vulkan/icd.d/lvp_icd*.json 2>/dev/null | head -n 1)
export LIBGL_ALWAYS_SOFTWARE=1
cd "$ZADOVE_BUILD"
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$(nproc)" "$@"
