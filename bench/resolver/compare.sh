#!/usr/bin/env bash
# Whole process: tovane-cli locate --batch over 10,000 addresses generated from the data, beside
# LC_ALL=C grep -c -F -f with the data's city names over the same lines (the least a reader of
# the lines must do to find their cities). The lines are written here and removed again.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
cli=$program_dir/tovane-cli
lines_tool=$(cd "$program_dir/.." && pwd)/bench/resolver/address_lines
[ -x "$lines_tool" ] || { echo "locate --batch: address_lines not built"; exit 0; }
if [ ! "$data_dir/ubinind.dat" -nt "$data_dir/KEN_ALL.CSV" ]; then
    "$cli" rebuild --folder "$data_dir" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$lines_tool" "$data_dir" 10000 "$work/addresses.txt" "$work/cities.txt"
echo "Whole-process address batches (10,000 generated addresses, $(wc -l <"$work/cities.txt") city names; medians)"

# Both commands run through sh with the lines on standard input or as a file, so both pay the same.
export LC_ALL=C
hyperfine --shell=none --output=pipe --warmup 3 --min-runs 20 --style none --export-json "$work/times.json" \
    "sh -c 'exec \"\$0\" locate --batch --folder \"\$1\" <\"\$2\"' $cli $data_dir $work/addresses.txt" \
    "sh -c 'exec grep -c -F -f \"\$0\" \"\$1\"' $work/cities.txt $work/addresses.txt" >/dev/null 2>"$work/log" || {
    cat "$work/log" >&2
    exit 1
}
jq -r '.results as $r | ($r[0].median * 1000) as $a | ($r[1].median * 1000) as $b
    | "locate --batch, 10,000 addresses: \($a * 10 | round / 10) ms vs \($b * 10 | round / 10) ms (grep -c -F -f), ratio \($a / $b * 10 | round / 10) (goal ≤ 10)"' \
    "$work/times.json"
# How many of the lines got a code, and the peak memory of the whole batch.
found=$("$cli" locate --batch --folder "$data_dir" <"$work/addresses.txt" | cut -f1 | grep -c . || true)
peak=$( { /usr/bin/time -f '%M' "$cli" locate --batch --folder "$data_dir" <"$work/addresses.txt" >/dev/null; } 2>&1 | tail -1)
echo "locate --batch: $found of 10000 lines got a code; peak memory $((peak / 1024)) MiB"
