#!/usr/bin/env bash
# Builds the program, the simulator and the tests into build/ (build/bin holds the programs).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"
# The preset default (CMakePresets.json): RelWithDebInfo, every warning an error.
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
