#!/usr/bin/env bash
# The list window beside tovane-cli convert on a large list of real addresses, and checking (照合)
# beside converting, as whole processes, alternated run by run so that a machine busy with other
# work slows both sides alike: each round runs every command once, and each ratio is taken within
# its round.
#
# The list: big_list's 657,907 addresses with their codes (every area row of KEN_ALL.CSV several
# times, numbers after the town, shuffled), as big.csv (住所, 郵便番号: the window and convert
# both check it) and as addresses.csv (住所 alone: both convert it to codes).
#   window       list_open: 一括変換 opens the file, every row is converted and the last one drawn
#   convert      tovane-cli convert, the list read, converted and written as CSV
#
# Usage: list_compare.sh PROGRAM_DIR DATA_DIR [ROUNDS [ROWS]]
# DATA_DIR holds KEN_ALL.CSV (and JIGYOSYO.CSV, read when there) and gets the data files.
# The window runs offscreen unless QT_QPA_PLATFORM and DISPLAY say otherwise.
set -euo pipefail
program_dir=$(realpath "$1")
data_dir=$(realpath "$2")
rounds=${3:-5}
rows=${4:-657907}
cli=$program_dir/tovane-cli
bench=$(cd "$program_dir/.." && pwd)/bench
window=$bench/window/list_open
maker=$bench/convert/big_list
for tool in "$window" "$maker"; do
    [ -x "$tool" ] || { echo "$tool not built (preset release)" >&2; exit 1; }
done
if [ ! -s "$data_dir/ubinind.dat" ]; then
    sources=(--source "$data_dir/KEN_ALL.CSV")
    [ -f "$data_dir/JIGYOSYO.CSV" ] && sources+=(--source "$data_dir/JIGYOSYO.CSV")
    "$cli" rebuild --folder "$data_dir" "${sources[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$data_dir/KEN_ALL.CSV" "$rows" "$work/big.csv"
{
    printf '住所\r\n'
    tail -n +2 "$work/big.csv" | cut -d, -f1 | sed 's/$/\r/'
} >"$work/addresses.csv"
echo "== $rows rows: big.csv $(stat -c %s "$work/big.csv") bytes, addresses.csv $(stat -c %s "$work/addresses.csv") bytes"
"$cli" convert --folder "$data_dir" "$work/big.csv" "$work/out.csv" 2>&1 | sed 's/^/   /'

# "elapsed cpu" in seconds, cpu being user and system time together.
measure() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%s %.2f", $1, $2 + $3 }' "$work/time"
}
ratio() { echo "scale=2; $1 / $2" | bc -l; }

echo "elapsed seconds (cpu seconds), ratios of elapsed (of cpu) within each round"
printf '%-5s %-16s %-16s %-12s   %-16s %-16s %-12s   %-16s %-12s  %s\n' round "window to-code" "convert to-code" ratio \
    "window check" "convert check" ratio "convert to-code" "check/" load
printf '%-5s %-16s %-16s %-12s   %-16s %-16s %-12s   %-16s %-12s\n' "" "" "" "" "" "" "" "(same file)" "to-code"
for round in $(seq 1 "$rounds"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r w1 w1c <<<"$(measure "$window" "$data_dir" "$work/addresses.csv")"
    read -r c1 c1c <<<"$(measure "$cli" convert --folder "$data_dir" "$work/addresses.csv" "$work/out1.csv")"
    read -r c2 c2c <<<"$(measure "$cli" convert --folder "$data_dir" "$work/big.csv" "$work/out2.csv")"
    read -r w2 w2c <<<"$(measure "$window" "$data_dir" "$work/big.csv")"
    read -r c3 c3c <<<"$(measure "$cli" convert --folder "$data_dir" --direction to-code "$work/big.csv" "$work/out3.csv")"
    printf '%-5s %-16s %-16s %-12s   %-16s %-16s %-12s   %-16s %-12s  %s\n' "$round" "$w1 ($w1c)" "$c1 ($c1c)" \
        "$(ratio "$w1" "$c1") ($(ratio "$w1c" "$c1c"))" "$w2 ($w2c)" "$c2 ($c2c)" \
        "$(ratio "$w2" "$c2") ($(ratio "$w2c" "$c2c"))" "$c3 ($c3c)" "$(ratio "$c2" "$c3") ($(ratio "$c2c" "$c3c"))" \
        "$load"
done
