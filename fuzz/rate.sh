#!/usr/bin/env bash
# How fast each fuzz target runs on this machine:  fuzz/rate.sh [INPUTS]  (default 200000)
# Every target runs INPUTS inputs from its seeds (fixed random seed, empty corpus, as a long run
# starts), and the rate is printed per second of wall-clock time and per processor second
# (user + system). Run it on a quiet machine: the wall-clock rate is what a long run gets.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/options.sh
inputs=${1:-200000}
fuzz/build.sh
printf '%-20s %10s %10s %12s %16s\n' target inputs wall_s per_second per_cpu_second
for target in fuzz_receive fuzz_hex fuzz_settings_file fuzz_settings_ini; do
    work=$(mktemp -d)
    times=$(mktemp)
    /usr/bin/time -f '%e %U %S' -o "$times" build-fuzz/bin/"$target" -runs="$inputs" -seed=1 \
        "${FUZZ_OPTIONS[@]}" "$work" "fuzz/seeds/$target" >/dev/null 2>&1
    read -r wall user sys <"$times"
    awk -v t="$target" -v n="$inputs" -v w="$wall" -v u="$user" -v s="$sys" \
        'BEGIN { printf "%-20s %10d %10.2f %12.0f %16.0f\n", t, n, w, n / w, n / (u + s) }'
    rm -rf "$work" "$times"
done
