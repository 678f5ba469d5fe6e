#!/usr/bin/env bash
# Whole process: tovane-cli convert over a workbook of 100,000 addresses generated from the data
# (in shared strings, as spreadsheet programs write them) to a workbook with their codes, beside
# the same done with standard tools: xlsx2csv to CSV, then tovane-cli locate --batch over it.
# The files are made here and removed again.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
cli=$program_dir/tovane-cli
maker=$(cd "$program_dir/.." && pwd)/bench/convert/convert_workbook
[ -x "$maker" ] || { echo "convert: convert_workbook not built"; exit 0; }
command -v xlsx2csv >/dev/null || { echo "convert: xlsx2csv is not installed (Debian xlsx2csv)"; exit 0; }
# The data files carry the post office's date: -nt would rebuild them before every run.
if [ ! -s "$data_dir/ubinind.dat" ] || [ "$data_dir/ubinind.dat" -ot "$data_dir/KEN_ALL.CSV" ]; then
    "$cli" rebuild --folder "$data_dir" >/dev/null
fi
runs=${RUNS:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$data_dir" 100000 "$work/addresses.xlsx"
echo "== tovane-cli convert, a workbook of 100,000 addresses ($(stat -c %s "$work/addresses.xlsx") bytes) to one with their codes"

# Both give each address the same code: the converted workbook's codes against the batch's.
"$cli" convert --folder "$data_dir" "$work/addresses.xlsx" "$work/converted.csv" --code-format plain 2>"$work/summary"
xlsx2csv "$work/addresses.xlsx" >"$work/addresses.csv"
"$cli" locate --batch --folder "$data_dir" <"$work/addresses.csv" | cut -f1 | tail -n +2 >"$work/batch-codes"
tail -n +2 "$work/converted.csv" | tr -d '\r' | awk -F, '{print $(NF-2)}' >"$work/convert-codes"
cmp -s "$work/batch-codes" "$work/convert-codes" || echo "convert: the codes differ from locate --batch's"
sed 's/^tovane-cli: //' "$work/summary"

hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
    --command-name "convert" \
    "'$cli' convert --folder '$data_dir' '$work/addresses.xlsx' '$work/out.xlsx' 2>/dev/null" \
    --command-name "xlsx2csv + locate --batch" \
    "xlsx2csv '$work/addresses.xlsx' >'$work/t.csv' && '$cli' locate --batch --folder '$data_dir' <'$work/t.csv' >'$work/t.txt'" \
    >/dev/null
jq -r '.results as $r | ($r[0].median * 1000) as $a | ($r[1].median * 1000) as $b
    | "median: convert \($a | round) ms, xlsx2csv + locate --batch \($b | round) ms, ratio \($a / $b * 1000 | round / 1000) (goal ≤ 3)"' \
    "$work/times.json"
jq -r '.results as $r | (($r[0].user + $r[0].system) * 1000) as $a | (($r[1].user + $r[1].system) * 1000) as $b
    | "cpu (user + system, mean): convert \($a | round) ms, xlsx2csv + locate --batch \($b | round) ms"' "$work/times.json"
/usr/bin/time -f '%M' -o "$work/peak" "$cli" convert --folder "$data_dir" "$work/addresses.xlsx" "$work/out.xlsx" 2>/dev/null
peak=$(tail -1 "$work/peak")
echo "convert: peak memory $((peak / 1024)) MiB"
