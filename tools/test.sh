#!/usr/bin/env bash
# Builds and runs every test: the shipped build with warnings as errors, the Debian package
# (tools/check-package.sh), the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzz target for a bounded time, and last the Windows build with its tests under Wine
# (tools/windows.sh test), which takes longest from a fresh clone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
jobs=$(nproc)

echo "== build and test (warnings as errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "== the Debian package, checked and run unpacked as a new user gets it"
bash tools/check-package.sh

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
    ctest --preset asan -j "$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
    echo "== fuzzing, ${FUZZ_SECONDS:-60} seconds per target"
    bash tools/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
echo "== Windows: the programs, the core's tests and the window under Wine, the answers against this build's"
bash tools/windows.sh test
echo "== all tests passed"
