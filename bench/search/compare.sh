#!/usr/bin/env bash
# Whole-process searches beside the standard tools:
#   tovane-cli number   vs  look over a sorted text file of the same index entries,
#   tovane-cli address  vs  grep -c -F over KEN_ALL.CSV in UTF-8 (kana: over its readings),
#   tovane-cli number --batch over every code in file order  vs  an awk hash join of the same
#   codes with a tab-separated file of every record;
#   and over a folder with the large offices (data/jigyosyo.zip) as well: number for an office's
#   code vs look over both sources' index entries, address vs grep -c -F over both sources' rows
#   in UTF-8.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
cli=$program_dir/tovane-cli

# The data files carry the date of the post office's file, so they are never newer than it: a
# rebuild before every run would leave its writing to the disk under the first timings.
if [ ! -s "$data_dir/ubinind.dat" ] || [ "$data_dir/ubinind.dat" -ot "$data_dir/KEN_ALL.CSV" ]; then
    "$cli" rebuild --folder "$data_dir" >/dev/null
fi
utf8=$data_dir/ken_all_utf8.csv
entries=$data_dir/index_entries.txt
if [ ! "$utf8" -nt "$data_dir/KEN_ALL.CSV" ] || [ ! "$entries" -nt "$utf8" ]; then
    iconv -f CP932 -t UTF-8 "$data_dir/KEN_ALL.CSV" >"$utf8"
    # The index entries as text in the index's own order: code, five blanks, record number.
    awk -F, '{ gsub(/"/, "", $3); printf "%s     %d\n", $3, NR }' "$utf8" | LC_ALL=C sort >"$entries"
fi
codes=$data_dir/codes.txt
records=$data_dir/records.tsv
if [ ! "$codes" -nt "$utf8" ] || [ ! "$records" -nt "$utf8" ]; then
    # Every code in file order, and every record as code, prefecture, city, town.
    awk -F, '{ gsub(/"/, "", $3); print $3 }' "$utf8" >"$codes"
    awk -F, '{ gsub(/"/, ""); print $3 "\t" $7 "\t" $8 "\t" $9 }' "$utf8" >"$records"
fi

# look and grep compare bytes; every command sees LC_ALL=C. Output goes to a pipe: with
# stdout on /dev/null, grep stops at its first match.
export LC_ALL=C
json=$(mktemp)
log=$(mktemp)
trap 'rm -f "$json" "$log"' EXIT

# Prints the medians of the two commands and their ratio. Extra hyperfine options may follow;
# compare_shell names a shell to run them through (none by default).
compare() {
    local name=$1 ours=$2 theirs=$3
    shift 3
    if ! hyperfine --shell="${compare_shell:-none}" --output=pipe --warmup 10 --min-runs 50 --style none --export-json "$json" \
        "$@" "$ours" "$theirs" >/dev/null 2>"$log"; then
        cat "$log" >&2
        return 1
    fi
    jq -r --arg name "$name" '.results as $r
        | ($r[0].median * 1000) as $a | ($r[1].median * 1000) as $b
        | "\($name): \($a * 100 | round / 100) ms vs \($b * 100 | round / 100) ms (\($r[1].command | split(" ")[0])), ratio \($a / $b * 100 | round / 100)"' "$json"
}

echo "Whole-process searches (median of hyperfine runs)"
compare "number 1000001" "$cli number --folder $data_dir 1000001" "look 1000001 $entries"
# One digit: tovane-cli lists the first 1000 rows, look every entry that begins with it.
for digit in 0 1 2 3 4 5 6 7 8 9; do
    compare "number $digit" "$cli number --folder $data_dir $digit" "look $digit $entries"
done
compare "address 千代田" "$cli address --folder $data_dir 千代田" "grep -c -F 千代田 $utf8"
# grep exits 1 when it finds nothing.
compare "address 夢幻郷 (nowhere)" "$cli address --folder $data_dir 夢幻郷" "grep -c -F 夢幻郷 $utf8" --ignore-failure

# A search by reading beside grep over the readings of every row (prefecture, city, town, as
# KEN_ALL.CSV writes them: half-width katakana) in UTF-8.
readings=$data_dir/readings_utf8.txt
if [ ! "$readings" -nt "$utf8" ]; then
    awk -F, '{ gsub(/"/, ""); print $4 "," $5 "," $6 }' "$utf8" >"$readings"
fi
compare "address ろっぽんぎ (by reading)" "$cli address --folder $data_dir ろっぽんぎ" "grep -c -F ﾛｯﾎﾟﾝｷﾞ $readings"
compare "address おたるし (by reading)" "$cli address --folder $data_dir おたるし" "grep -c -F ｵﾀﾙｼ $readings"
compare "address ぬぬぬぬ (by reading, nowhere)" "$cli address --folder $data_dir ぬぬぬぬ" \
    "grep -c -F ﾇﾇﾇﾇ $readings" --ignore-failure

# All 124,822 codes in file order: one answer line per code. Both read their input from a file
# through the shell.
compare_shell=bash compare "number --batch (124,822 codes)" "$cli number --batch --folder $data_dir <$codes" \
    "awk -F'\t' 'NR==FNR{a[\$1]=\$0;next}{print a[\$1]}' $records $codes"

# The same folder with the large offices' codes, in a folder of its own so that the other
# benchmarks keep reading the area data alone.
offices_dir=$data_dir/with-offices
offices_zip=$(dirname "$0")/../../data/jigyosyo.zip
mkdir -p "$offices_dir"
if [ ! -s "$offices_dir/jigyoind.dat" ] || [ "$offices_dir/jigyoind.dat" -ot "$offices_zip" ] ||
    [ "$offices_dir/ubinind.dat" -ot "$data_dir/KEN_ALL.CSV" ]; then
    "$cli" rebuild --folder "$offices_dir" --source "$data_dir/KEN_ALL.CSV" --source "$offices_zip" >/dev/null
fi
both_utf8=$offices_dir/both_utf8.csv
both_entries=$offices_dir/index_entries.txt
if [ ! "$both_utf8" -nt "$utf8" ] || [ ! "$both_utf8" -nt "$offices_zip" ] || [ ! "$both_entries" -nt "$both_utf8" ]; then
    { cat "$utf8"; unzip -p "$offices_zip" | iconv -f CP932 -t UTF-8; } >"$both_utf8"
    # KEN_ALL.CSV's code is its third field, JIGYOSYO.CSV's its eighth.
    awk -F, -v area="$(wc -l <"$utf8")" '{ f = NR <= area ? $3 : $8; gsub(/"/, "", f); printf "%s     %d\n", f, NR }' \
        "$both_utf8" | LC_ALL=C sort >"$both_entries"
fi
echo "With the large offices (22,420 rows more)"
compare "number 1000001" "$cli number --folder $offices_dir 1000001" "look 1000001 $both_entries"
compare "number 1008111 (an office)" "$cli number --folder $offices_dir 1008111" "look 1008111 $both_entries"
compare "number 1" "$cli number --folder $offices_dir 1" "look 1 $both_entries"
compare "address 千代田" "$cli address --folder $offices_dir 千代田" "grep -c -F 千代田 $both_utf8"
compare "address 宮内庁" "$cli address --folder $offices_dir 宮内庁" "grep -c -F 宮内庁 $both_utf8"
compare "address 夢幻郷 (nowhere)" "$cli address --folder $offices_dir 夢幻郷" "grep -c -F 夢幻郷 $both_utf8" --ignore-failure

# The program's size, and what the dynamic loader costs tovane-cli before main.
stripped=$(mktemp)
strip -o "$stripped" "$cli"
echo "tovane-cli: $(stat -c %s "$cli") bytes, stripped $(stat -c %s "$stripped"), xz -9 $(xz -9 -c "$stripped" | wc -c);" \
    "libraries: $(readelf -d "$cli" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')"
rm -f "$stripped"
LD_DEBUG=statistics "$cli" address --folder "$data_dir" 千代田 2>&1 >/dev/null |
    sed -n 's/^[[:space:]]*[0-9]*:[[:space:]]*total startup time in dynamic loader: /dynamic loader before main: /p' | head -1
