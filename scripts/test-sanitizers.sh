#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan/), then every libFuzzer target for a short run (in
# build-fuzz/, with clang, side by side by scripts/run-fuzzers.sh). Any
# report in our code fails the run; reports inside system libraries are
# suppressed by scripts/lsan-system-libraries.supp. ZADOVE_FUZZ_RUN_SECONDS
# sets each fuzz target's time (30 s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
source "$root/scripts/env.sh"
asan_build="$root/build-asan"
fuzz_build="$root/build-fuzz"
fuzz_seconds="${ZADOVE_FUZZ_RUN_SECONDS:-30}"

cmake -S "$root" -B "$asan_build" -G Ninja -DZADOVE_SANITIZE=address,undefined >/dev/null
cmake --build "$asan_build"

export SDL_AUDIODRIVER=dummy
export VK_ICD_FILENAMES=$(ls /usr/share/vulkan/icd.d/lvp_icd*.json 2>/dev/null | head -n 1)
export LIBGL_ALWAYS_SOFTWARE=1
# GTK's accessibility bridge has no bus to talk to here, and what it copies
# at start-up it keeps (a leak inside glib that a suppression could only
# match by glib's name, which would hide ours too): the ROM picker runs
# without it.
export NO_AT_BRIDGE=1
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-system-libraries.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd "$asan_build" && bash "$root/scripts/own-display.sh" ctest --output-on-failure -j "$(nproc)" "$@")

CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DZADOVE_FUZZ=ON \
    -DZADOVE_FUZZ_SECONDS="$fuzz_seconds" -DZADOVE_FUZZ_INPUT_SECONDS="$fuzz_seconds" \
    -DZADOVE_FUZZ_IMAGE_SECONDS="$fuzz_seconds" -DZADOVE_FUZZ_LIST_SECONDS="$fuzz_seconds" >/dev/null
cmake --build "$fuzz_build" --target fuzz_all
# Side by side, a few at a time: each shows its result and last lines, the
# whole of its output only when it fails.
bash "$root/scripts/run-fuzzers.sh" "$fuzz_build/fuzz_runs.txt"
echo "test-sanitizers: the suite is clean under the sanitizers and every fuzz target ran ${fuzz_seconds} s"
