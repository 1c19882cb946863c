#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/bin (the preset fuzz: clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
# A folder configured by the former stand-alone fuzz project is configured afresh (its corpus and
# artifacts stay).
if [ -f build-fuzz/CMakeCache.txt ] &&
    grep -q '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' build-fuzz/CMakeCache.txt; then
    rm -rf build-fuzz/CMakeCache.txt build-fuzz/CMakeFiles
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
