#!/usr/bin/env bash
# Replaces the seeds of one fuzz target with the smallest set of inputs that reaches all the
# coverage of the seeds and of the long runs' corpus:  fuzz/minimise.sh TARGET
# The hand-made seeds (files not named by their SHA-1) are always kept; of the rest, libFuzzer's
# merge keeps only inputs that add coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/options.sh
[ $# -eq 1 ] || { echo "usage: fuzz/minimise.sh TARGET" >&2; exit 2; }
target=$1
seeds=fuzz/seeds/$target
[ -d "$seeds" ] || { echo "no such fuzz target: $target" >&2; exit 2; }
fuzz/build.sh
corpus=build-fuzz/corpus/$target
mkdir -p "$corpus"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
find "$seeds" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec cp {} "$out"/ \;
build-fuzz/bin/"$target" -merge=1 "${FUZZ_OPTIONS[@]}" \
    "$out" "$seeds" "$corpus" >"$out.log" 2>&1 || { tail -n 30 "$out.log"; rm -f "$out.log"; exit 1; }
rm -f "$out.log"
find "$seeds" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
find "$out" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -exec cp {} "$seeds"/ \;
echo "$target: $(find "$seeds" -type f | wc -l) seeds"
