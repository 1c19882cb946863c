#!/usr/bin/env bash
# Runs one fuzz target for a while:  fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: fuzz_receive, fuzz_hex, fuzz_settings_file or fuzz_settings_ini
# The corpus grows in build-fuzz/corpus/TARGET (started from fuzz/seeds/TARGET, which is never
# changed); an input that breaks something is written to build-fuzz/artifacts/TARGET/ and the
# run stops with an error. Replay one with: build-fuzz/bin/TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/options.sh
if [ $# -lt 2 ]; then
    echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
[ -d "fuzz/seeds/$target" ] || { echo "no such fuzz target: $target" >&2; exit 2; }
fuzz/build.sh
corpus=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
mkdir -p "$corpus" "$artifacts"
exec build-fuzz/bin/"$target" -max_total_time="$seconds" "${FUZZ_OPTIONS[@]}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus" "fuzz/seeds/$target"
