#!/usr/bin/env bash
# How often tovane-cli locate names the expected code first, over the addresses that
# office_addresses writes from the post office's office file (JIGYOSYO.CSV) and its area file
# (KEN_ALL.CSV) of one edition: the share right first, by form and by how the answer was reached,
# and the lines it got wrong into MISSES (address, expected, got, reached, form).
# Usage: accuracy.sh PROGRAM_DIR KEN_ALL_ZIP JIGYOSYO_ZIP [MISSES]
set -euo pipefail
program_dir=$1
ken_zip=$2
offices_zip=$3
misses=${4:-/dev/null}
cli=$program_dir/tovane-cli
tool=$(cd "$program_dir/.." && pwd)/bench/resolver/office_addresses
[ -x "$tool" ] || { echo "office_addresses not built (preset release, target office_addresses)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
(cd "$work" && cmake -E tar xf "$(realpath "$ken_zip")" && cmake -E tar xf "$(realpath "$offices_zip")")
ken=$(find "$work" -maxdepth 1 -iname KEN_ALL.CSV | head -1)
offices=$(find "$work" -maxdepth 1 -iname JIGYOSYO.CSV | head -1)
"$cli" rebuild --folder "$work/data" --source "$ken" >/dev/null
"$tool" "$ken" "$offices" "$work/lines.tsv"
cut -f1 "$work/lines.tsv" | "$cli" locate --batch --folder "$work/data" >"$work/answers"
# The answer's code, and how it was reached when the program says so (before it did, the
# batch's second column was the line itself).
paste "$work/answers" "$work/lines.tsv" | awk -F'\t' -v misses="$misses" '
{
    got = $1
    if (NF == 6) { reached = $2; expected = $5; form = $6; address = $4 }
    else { reached = "-"; expected = $4; form = $5; address = $3 }
    n++; byForm[form]++; byReached[reached]++
    if (got == expected) { right++; rightForm[form]++; rightReached[reached]++ }
    else print address "\t" expected "\t" got "\t" reached "\t" form > misses
}
END {
    printf "%d addresses, %d right first: %.3f %%\n", n, right, 100 * right / n
    for (f in byForm) printf "  %-28s %6d  %6.2f %%\n", f, byForm[f], 100 * rightForm[f] / byForm[f]
    for (r in byReached) printf "  reached %-22s %6d  right %6d\n", r, byReached[r], rightReached[r]
}'
