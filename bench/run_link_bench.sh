#!/usr/bin/env bash
# Builds and runs the link benchmark against the simulator sending at the wire rate.
# Usage: bench/run_link_bench.sh [link_bench options: --cycles N --idle-seconds S --turnaround MS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSWITCH_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target link_bench switchsim >/dev/null
exec build-bench/bin/link_bench "$@"
