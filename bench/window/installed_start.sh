#!/usr/bin/env bash
# The installed window's first start, in which the user's data is built from the installed
# ken_all.zip before the window shows, against a later start over that data: exec to the window
# mapped, timed by first_map on the X display of compare.sh. The install rules put the program
# into a scratch prefix; the user's XDG folders lie in the scratch folder too.
# Usage: installed_start.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1
build_dir=$(cd "$program_dir/.." && pwd)
first_map=$build_dir/bench/window/first_map
runs=${RUNS:-11}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
tovane="$work/prefix/bin/tovane"
data="$XDG_DATA_HOME/tovane"

"$first_map" 2 -- "$tovane" >/dev/null 2>&1 # warm the caches; the data stands afterwards
firsts=()
for run in $(seq "$runs"); do
    rm -rf "$data"
    firsts+=("$("$first_map" 1 -- "$tovane" 2>/dev/null)")
done
[ -s "$data/ubinind.dat" ] || { echo "installed start: the first start built no data"; exit 1; }
later=$("$first_map" "$runs" -- "$tovane" 2>/dev/null)
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
first=$(median "${firsts[@]}")
awk -v a="$first" -v b="$later" 'BEGIN { printf "installed window, exec to mapped window: first start (data built from the shipped zip) %s ms, later start %s ms, ratio %.1f\n", a, b, a / b }'
