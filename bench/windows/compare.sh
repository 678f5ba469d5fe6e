#!/usr/bin/env bash
# The Windows build under Wine beside the Linux build on the same machine: the in-process
# benchmarks of the rebuild and of the searches (Google Benchmark, the same sources), and
# tovane-cli.exe number 1000001 as a whole process beside a program that does nothing
# (int main(){}), built with the same toolchain and run under the same Wine, whose start is the
# floor. Run by bash tools/windows.sh bench, which builds what it needs for Windows first.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=$(nproc)
min_time=${MIN_TIME:-0.5}

echo "== building the benchmarks for Linux (preset release) and for Windows (preset windows-bench)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target rebuild_bench search_bench bench_search_data >/dev/null
cmake --preset windows-bench >/dev/null
cmake --build --preset windows-bench -j "$jobs" --target rebuild_bench search_bench bench_search_data >/dev/null

export WINEPREFIX=${TOVANE_WINEPREFIX:-$root/out/windows/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix, made on first use, and one wineserver for every run, so that no run pays for
# starting it.
"$root/tools/windows/wine.sh" --persist
trap 'wineserver -k 2>/dev/null || true' EXIT

for bench in rebuild search; do
    echo "== in process: ${bench}_bench, Linux"
    "out/release/bench/$bench/${bench}_bench" --benchmark_min_time="$min_time"
    echo "== in process: ${bench}_bench.exe, Windows under Wine"
    wine "out/windows/bench/bench/$bench/${bench}_bench.exe" --benchmark_min_time="$min_time"
done

echo "== whole process under Wine: tovane-cli.exe number 1000001 against a program that does nothing"
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
echo 'int main() {}' >"$work/empty.cpp"
# Linked as the toolchain file links every program (cmake/mingw-w64.cmake).
x86_64-w64-mingw32-g++-posix -O2 -static -Wl,--file-alignment,4096 "$work/empty.cpp" -o "$work/empty.exe"
data=$root/out/windows/bench/bench-data
hyperfine --style basic --warmup 5 --runs "${RUNS:-40}" --export-json "$work/start.json" \
    --command-name "tovane-cli.exe number 1000001" "wine '$root/out/windows/bench/bin/tovane-cli.exe' number --folder '$data' 1000001" \
    --command-name "empty.exe" "wine '$work/empty.exe'"
jq -r '.results as $r | ($r[0].median * 1000) as $a | ($r[1].median * 1000) as $b
    | "median: tovane-cli.exe number \($a * 10 | round / 10) ms, int main(){} \($b * 10 | round / 10) ms, ratio \($a / $b * 100 | round / 100) (goal: 1.5 or less)"' \
    "$work/start.json"
