#!/usr/bin/env bash
# How well `tovane-cli convert --direction check` tells wrong codes from right ones, on a list of
# real addresses with 5 % of their codes wrong.
#
# The addresses are the street addresses of the post office's own office file (JIGYOSYO.CSV),
# written the ways people write them, each with the area code of KEN_ALL.CSV's row that covers it,
# as bench/resolver/office_addresses writes them. Every twentieth row on average gets a wrong code,
# by turns: another row's code (a list whose codes slipped a row, or were typed from another
# customer), or the code next to the right one among all area codes (a digit mistyped; mostly a
# neighbouring town). The list is then checked and scored:
#   wrong codes found   = wrong rows whose 状態 says 番号違い
#   right codes flagged = right rows whose 状態 says 番号違い
# and how many rows of each were left undecided (判定できません) or needed checking otherwise.
#
# Usage: check_accuracy.sh PROGRAM_DIR KEN_ALL_ZIP JIGYOSYO_ZIP [SEED [KEEP_DIR]]
set -euo pipefail
program_dir=$1
ken_zip=$(realpath "$2")
offices_zip=$(realpath "$3")
seed=${4:-1}
keep=${5:-}
cli=$program_dir/tovane-cli
tool=$(cd "$program_dir/.." && pwd)/bench/resolver/office_addresses
[ -x "$tool" ] || { echo "office_addresses not built (preset release, target office_addresses)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
(cd "$work" && cmake -E tar xf "$ken_zip" && cmake -E tar xf "$offices_zip")
ken=$(find "$work" -maxdepth 1 -iname KEN_ALL.CSV | head -1)
offices=$(find "$work" -maxdepth 1 -iname JIGYOSYO.CSV | head -1)
"$cli" rebuild --folder "$work/data" --source "$ken" --source "$offices" >/dev/null
"$tool" "$ken" "$offices" "$work/lines.tsv" 2>/dev/null
cut -d, -f3 "$ken" | tr -d '"' | sort -u >"$work/codes"

# The list (address, code written) and beside it the truth (right or which kind of wrong).
awk -F'\t' -v seed="$seed" -v list="$work/list.csv" -v truth="$work/truth" '
FNR == NR { codes[++n] = $1; next }
{ address[++rows] = $1; right[rows] = $2 }
END {
    srand(seed)
    for (i = 1; i <= n; i++) at[codes[i]] = i
    print "住所,郵便番号" > list
    for (r = 1; r <= rows; r++) {
        code = right[r]; kind = "right"
        if (rand() < 0.05) {
            if (++wrong % 2 == 1) {
                do { other = right[int(rand() * rows) + 1] } while (other == code)
                code = other; kind = "another row"
            } else {
                i = at[code]; code = codes[i < n ? i + 1 : i - 1]; kind = "next code"
            }
        }
        gsub(/"/, "\"\"", address[r])
        printf "\"%s\",%s-%s\n", address[r], substr(code, 1, 3), substr(code, 4) > list
        print kind > truth
    }
}' "$work/codes" "$work/lines.tsv"

start=$(date +%s.%N)
"$cli" convert --folder "$work/data" --direction check --column 1 --code-column 2 "$work/list.csv" \
    "$work/checked.csv" 2>"$work/report"
end=$(date +%s.%N)
[ -n "$keep" ] && cp "$work/list.csv" "$work/checked.csv" "$work/truth" "$keep/"

# 状態 is the last field; a quoted address may hold commas, so take it from the end.
tail -n +2 "$work/checked.csv" | tr -d '\r' | awk -F, '{ print $NF }' | paste -d'\t' "$work/truth" - | awk -F'\t' \
    -v seconds="$(echo "$end - $start" | bc)" '
{
    kind = $1; state = $2; wrongRow = kind != "right"
    n[kind]++
    if (state ~ /^番号違い/) flagged[kind]++
    else if (state ~ /^判定できません/) undecided[kind]++
    else if (state !~ /^一致/) other[kind]++
    if (wrongRow) { wrong++; if (state ~ /^番号違い/) found++ }
    else { ok++; if (state ~ /^番号違い/) falseAlarm++; if (state !~ /^一致/) notMatched++ }
}
END {
    printf "%d rows, %d with a wrong code, checked in %.2f s\n", NR, wrong, seconds
    printf "wrong codes found (番号違い): %d of %d, %.2f %%\n", found, wrong, 100 * found / wrong
    printf "right codes flagged (番号違い): %d of %d, %.2f %%\n", falseAlarm, ok, 100 * falseAlarm / ok
    printf "right codes not called 一致 (判定できません and the rest): %d, %.2f %%\n", notMatched, 100 * notMatched / ok
    for (k in n)
        printf "  %-12s %6d rows: 番号違い %6d, 判定できません %5d, other %4d\n", k, n[k], flagged[k], undecided[k], other[k]
}'
cat "$work/report" >&2
