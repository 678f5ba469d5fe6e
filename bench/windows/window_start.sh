#!/usr/bin/env bash
# The window's start under Wine, measured as bench/window measures the Qt window: from exec to
# the first top-level window mapped on the X display (first_map), tovane.exe over the nationwide
# data beside a one-label Win32 program built with the same toolchain and flags. Five rounds of
# five runs each, alternating, after a warm-up; the median of the rounds' medians.
# Usage: bash bench/windows/window_start.sh   (after bash tools/windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/out/windows
work=$out/bench-window
wine_run=$root/tools/windows/wine.sh
mkdir -p "$work"

cc -O2 -o "$work/first_map" "$root/bench/window/first_map.cpp" -lxcb -lstdc++ 2>/dev/null ||
    g++ -O2 -o "$work/first_map" "$root/bench/window/first_map.cpp" -lxcb
x86_64-w64-mingw32-g++-posix -O2 -municode -mwindows -static -Wl,--file-alignment,4096 \
    -o "$work/label_window.exe" "$root/bench/windows/label_window.cpp"

data=$work/data
if [ ! -s "$data/ubinind.dat" ]; then
    mkdir -p "$data"
    cp "$root/data/ken_all.zip" "$root/data/jigyosyo.zip" "$data/"
    "$wine_run" "$out/tovane-cli.exe" rebuild --folder "$(printf 'Z:%s' "$data" | tr / '\\')" >/dev/null
fi

display=150
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display LANG=ja_JP.UTF-8
trap 'kill $xvfb 2>/dev/null; "$wine_run" --stop' EXIT
sleep 1
# One wineserver for every run, as a desktop session has.
"$wine_run" --persist &
sleep 2

ours=(); theirs=()
tovane=("$wine_run" "$out/tovane.exe" --folder "$(printf 'Z:%s' "$data" | tr / '\\')")
label=("$wine_run" "$work/label_window.exe")
"$work/first_map" 3 -- "${label[@]}" >/dev/null
"$work/first_map" 3 -- "${tovane[@]}" >/dev/null
for round in 1 2 3 4 5; do
    theirs+=("$("$work/first_map" 5 -- "${label[@]}")")
    ours+=("$("$work/first_map" 5 -- "${tovane[@]}")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
a=$(median "${ours[@]}")
b=$(median "${theirs[@]}")
echo "rounds, tovane.exe: ${ours[*]}"
echo "rounds, one label:  ${theirs[*]}"
awk -v a="$a" -v b="$b" 'BEGIN { printf "window start under Wine, exec to mapped window: tovane.exe %s ms, one-label Win32 program %s ms, ratio %.2f (goal <= 1.2)\n", a, b, a / b }'
