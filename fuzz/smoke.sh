#!/usr/bin/env bash
# The fuzz smoke run of the test command: every target for a few seconds (FUZZ_SMOKE_SECONDS,
# default 15) from its seeds, starting from an empty corpus each time so the run does not
# depend on earlier runs. Any crash, sanitizer report, broken invariant, hang (10 s on one
# input) or memory blow-up fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/options.sh
seconds=${FUZZ_SMOKE_SECONDS:-15}
fuzz/build.sh
for target in fuzz_receive fuzz_hex fuzz_settings_file fuzz_settings_ini; do
    work=$(mktemp -d)
    artifacts=build-fuzz/artifacts/smoke/$target
    mkdir -p "$artifacts"
    log=$work/log
    if build-fuzz/bin/"$target" -max_total_time="$seconds" "${FUZZ_OPTIONS[@]}" \
        -print_final_stats=1 -seed=1 -artifact_prefix="$artifacts/" "$work" "fuzz/seeds/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} inputs in ${seconds} s, nothing found"
        rm -rf "$work"
    else
        tail -n 60 "$log"
        echo "$target: FAILED (input kept in $artifacts/)"
        rm -rf "$work"
        exit 1
    fi
done
