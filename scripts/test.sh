#!/usr/bin/env bash
# Builds everything and runs the whole test suite, three ways:
#   1. the normal build (build/), every test;
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer and the standard
#      library's bounds checks (build-asan/; the benchmarks are not built there): any report
#      fails the run;
#   3. a short run of every fuzz target from its seeds (build-fuzz/, clang and libFuzzer).
# Each stage prints how long it took. SKIP_SANITIZE=1 or SKIP_FUZZ=1 leave a stage out (for a
# quick local run; CI runs all three).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/deps.sh

stage_start=0
stage() {
    stage_start=$SECONDS
    echo "=== $1"
}
stage_done() { echo "=== $1: done in $((SECONDS - stage_start)) s"; }

# --- 1. normal build and tests
stage "build and tests"
scripts/build.sh
ctest --preset default
stage_done "build and tests"

# --- 2. the suite under the sanitizers
if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
    stage "sanitizer build and tests"
    # A report stops the process with an error (the build has -fno-sanitize-recover). Leaks are
    # checked at exit; the suppressions cover only the system libraries' own allocations.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    cmake --preset asan >/dev/null
    # The programs and every test program (listing the tests runs them, so the options above
    # already apply while building); the benchmarks are left out.
    targets=$(cmake --build build-asan --target help | sed -n 's/^\.\.\. \(test_[A-Za-z0-9_]*\).*/\1/p' | grep -v _autogen | sort -u)
    cmake --build build-asan -j"$(nproc)" --target switchconfig switchsim $targets
    # The package check is left to the normal build: a package of sanitized programs is no
    # package to ship (it would need the sanitizer runtime).
    ctest --preset asan
    stage_done "sanitizer build and tests"
fi

# --- 3. fuzz smoke
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
    stage "fuzz smoke"
    need_packages "${FUZZ_PACKAGES[@]}"
    fuzz/smoke.sh
    stage_done "fuzz smoke"
fi
echo "=== all tests passed in $SECONDS s"
