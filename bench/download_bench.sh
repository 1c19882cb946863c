#!/usr/bin/env bash
# Builds and runs the download benchmark: a full 48 KiB software download against the simulator
# answering at 57600 baud, next to the line's limit.
# Usage: bench/download_bench.sh [download_bench options: --runs N --turnaround MS --unpaced]
# BENCH_BUILD_DIR names the build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"
build="${BENCH_BUILD_DIR:-build-bench}"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target download_bench switchsim >/dev/null
exec "$build"/bin/download_bench "$@"
