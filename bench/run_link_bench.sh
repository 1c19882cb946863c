#!/usr/bin/env bash
# Builds and runs the link benchmark against the simulator paced at the wire rate both ways,
# next to a libmodbus master reading the same blocks from the same simulator.
# Usage: bench/run_link_bench.sh [link_bench options: --cycles N --idle-seconds S --turnaround MS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"
# The build's own chatter goes to a log, shown only when the build fails.
log=build-bench/build.log
mkdir -p build-bench
if ! { cmake --preset bench &&
       cmake --build --preset bench -j"$(nproc)" --target link_bench switchsim modbus_master; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
# Both the link and the simulator wake up for every reply: on a busy machine their late wake-ups
# show in the cycle time (the report prints the load average next to it).
exec build-bench/bin/link_bench "$@"
