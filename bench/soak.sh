#!/usr/bin/env bash
# The fault soak: the link polls the simulated switch for a while (default 600 s) while the line
# loses replies, damages CRCs, splits replies into bursts, falls silent and loses the serial
# device, with page-like writes now and then; then reports cycles, offline/online transitions,
# writes and memory, and fails on a crash, a hang or growing memory.
# Usage: bench/soak.sh [--seconds S] [--seed N] [--quiet]
# SOAK_SANITIZE=1 builds it with AddressSanitizer and UndefinedBehaviorSanitizer instead (in
# build-soak-asan/; the growth check of resident memory is then left to LeakSanitizer at exit,
# since the sanitizer's quarantine of freed memory grows by design).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"
dir=build-soak
options=(--preset bench -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${SOAK_SANITIZE:-0}" = 1 ]; then
    dir=build-soak-asan
    options=(--preset asan -DSWITCH_TESTS=OFF)
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
    set -- "$@" --no-memory-check
fi
# The build's own chatter goes to a log, shown only when the build fails.
mkdir -p "$dir"
if ! { cmake "${options[@]}" -B "$dir" && cmake --build "$dir" -j"$(nproc)" --target soak switchsim; } \
    >"$dir/build.log" 2>&1; then
    cat "$dir/build.log" >&2
    exit 1
fi
exec "$dir/bin/soak" "$@"
