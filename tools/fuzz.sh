#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz) and runs each for SECONDS (default 60) from a scratch
# copy of its seed corpus in fuzz/corpus, so the repository is never modified. Fails on any
# crash, leak, sanitizer report, violated property or input that runs longer than 10 seconds;
# the input that failed is kept in out/fuzz/artifacts/<target>/.
#   bash tools/fuzz.sh [SECONDS] [TARGET...]      targets: source_reader rebuild lookup resolver table_reader
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(source_reader rebuild lookup resolver table_reader)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tovane-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=0
for target in "${targets[@]}"; do
    work="$scratch/$target"
    mkdir -p "$work/corpus" "$work/tmp"
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    log="$work/log"
    # TMPDIR: the targets' own scratch folders go where this script cleans up.
    if TMPDIR="$work/tmp" out/fuzz/fuzz/"${target}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
        echo "fuzz $target: ${runs:-?} inputs in ${seconds} s (${rate:-?}/s), no failure"
    else
        failed=1
        kept="out/fuzz/artifacts/$target"
        mkdir -p "$kept"
        cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$kept"/ 2>/dev/null || true
        tail -n 60 "$log"
        echo "fuzz $target FAILED; the input is kept in $kept (run: out/fuzz/fuzz/${target}_fuzz <input>)"
    fi
done
exit "$failed"
