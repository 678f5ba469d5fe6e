#!/usr/bin/env bash
# Whole process under an X server: from exec to the window mapped, tovane over the nationwide
# data beside the smallest Qt Widgets program with a window (one label). Both are timed by
# first_map in turn on the same display; Xvfb is started when no display is set.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
build_dir=$(cd "$program_dir/.." && pwd)
first_map=$build_dir/bench/window/first_map
label=$build_dir/bench/window/label_window
[ -x "$first_map" ] && [ -x "$label" ] || { echo "window start: first_map or label_window not built"; exit 0; }

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "window start: no display and no Xvfb (apt-get install xvfb)"; exit 0; }
    Xvfb :77 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    export DISPLAY=:77
    sleep 1
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
[ -s "$data_dir/ubinind.dat" ] || "$program_dir/tovane-cli" rebuild --folder "$data_dir" >/dev/null

# Warm both up, then alternate rounds so that a busy moment hits both alike.
"$first_map" 3 -- "$label" >/dev/null 2>&1
"$first_map" 3 -- "$program_dir/tovane" --folder "$data_dir" >/dev/null 2>&1
ours=()
theirs=()
for round in 1 2 3 4 5; do
    theirs+=("$("$first_map" 11 -- "$label" 2>/dev/null)")
    ours+=("$("$first_map" 11 -- "$program_dir/tovane" --folder "$data_dir" 2>/dev/null)")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
a=$(median "${ours[@]}")
b=$(median "${theirs[@]}")
awk -v a="$a" -v b="$b" 'BEGIN { printf "window start, exec to mapped window: tovane %s ms, one-label Qt program %s ms, ratio %.2f (goal <= 1.2)\n", a, b, a / b }'
bash "$(dirname "$0")/installed_start.sh" "$program_dir"
