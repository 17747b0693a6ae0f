#!/usr/bin/env bash
# The call check passes a tree whose calls agree with their callees, and
# names each planted disagreement.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$1"
out=$(python3 "$check" "$here/calls/clean" --marks "$here/calls/marks.txt" 2>&1) || { echo "refused the clean tree: $out"; exit 1; }
out=$(python3 "$check" "$here/calls/planted" --marks "$here/calls/marks.txt" 2>&1) && { echo "accepted the planted tree"; exit 1; }
for want in "pair_sum reads argument word 1 but the call passes 1" \
            "call_f of pair_sum, which sets only an integer result" \
            "pair_scale reads f12, a leading float, but argument 0 is an integer" \
            "the integer result of pair_scale is used, but it sets only a float result"; do
    grep -qF "$want" <<<"$out" || { echo "missing: $want"; echo "$out"; exit 1; }
done
echo "ok"
