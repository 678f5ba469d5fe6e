#!/usr/bin/env bash
# Whole process: a workbook of 100,000 addresses (made from the nationwide file, in shared
# strings as spreadsheet programs write them) read and written out as CSV by table_to_csv
# (pc_table), beside xlsx2csv doing the same; then the time and peak memory of reading a full
# worksheet of 1,048,576 rows. The workbooks are made here and removed again.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
tools=$(cd "$program_dir/.." && pwd)/bench/table
[ -x "$tools/table_to_csv" ] || { echo "table: table_to_csv not built"; exit 0; }
command -v xlsx2csv >/dev/null || { echo "table: xlsx2csv is not installed (Debian xlsx2csv)"; exit 0; }
runs=${RUNS:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tools/make_workbook" "$data_dir/KEN_ALL.CSV" 100000 "$work/addresses.xlsx"
"$tools/make_workbook" "$data_dir/KEN_ALL.CSV" 1048575 "$work/full.xlsx" inline
echo "== a workbook of 100,000 addresses ($(stat -c %s "$work/addresses.xlsx") bytes) to CSV: table_to_csv against xlsx2csv"

# The same rows either way: xlsx2csv writes no byte order mark and ends its lines in CR LF too.
"$tools/table_to_csv" "$work/addresses.xlsx" | tail -c +4 >"$work/ours.csv"
xlsx2csv "$work/addresses.xlsx" >"$work/theirs.csv"
if ! cmp -s <(tr -d '\r' <"$work/ours.csv") <(tr -d '\r' <"$work/theirs.csv"); then
    echo "table: table_to_csv and xlsx2csv disagree:"
    diff <(tr -d '\r' <"$work/ours.csv") <(tr -d '\r' <"$work/theirs.csv") | head -5
fi

hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
    --command-name "table_to_csv" "'$tools/table_to_csv' '$work/addresses.xlsx' > /dev/null" \
    --command-name "xlsx2csv" "xlsx2csv '$work/addresses.xlsx' > /dev/null" >/dev/null
jq -r '.results as $r | ($r[0].median * 1000) as $a | ($r[1].median * 1000) as $b
    | "median: table_to_csv \($a * 10 | round / 10) ms, xlsx2csv \($b * 10 | round / 10) ms, ratio \($a / $b * 1000 | round / 1000)"' \
    "$work/times.json"
jq -r '.results as $r | (($r[0].user + $r[0].system) * 1000) as $a | (($r[1].user + $r[1].system) * 1000) as $b
    | "cpu (user + system, mean): table_to_csv \($a | round) ms, xlsx2csv \($b | round) ms"' "$work/times.json"

peak() {
    /usr/bin/time -f '%e s, %M KiB' "$tools/table_to_csv" "$1" 2>&1 >/dev/null | tail -n 1
}
echo "a full worksheet of 1,048,576 rows ($(stat -c %s "$work/full.xlsx") bytes) to CSV: $(peak "$work/full.xlsx") peak"
