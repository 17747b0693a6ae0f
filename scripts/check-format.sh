#!/usr/bin/env bash
# Checks that every C++ file of the tree is as the tree's .clang-format
# writes it. With --fix, rewrites them so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
# The generator's fixtures are definition lines as a reader types them.
git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.inc' ':!:tests/game_fixture/generator/*' ':!:tests/game_fixture/calls/*' |
    xargs -0 -P "$(nproc)" -n 50 clang-format-14 --style=file "${mode[@]}"
