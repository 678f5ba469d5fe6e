#!/usr/bin/env bash
# How often `tovane-cli convert` gives real institutions their own office codes, from a list of
# their names and addresses.
#
# institutions.tsv holds 115 institutions (ministries and other national bodies, prefectural and
# city offices, universities, hospitals, large companies), each with its name and its address
# written as the institution writes them (legal forms and titles such as 株式会社 or 国立大学法人
# where they use them, numbers as 1-2-3 or 一丁目2番3号), from the developer's knowledge of what
# they publish, and, where the post office's office file of the shipped edition lists the
# institution at that address, the code it lists: its main office's where several of its
# offices share the address. Institutions it does not list there have no code of their own to
# find and are left out of the score (they are counted). The list is made into a CSV of 名称 and
# 住所 and converted with the name column guessed from its header, as a clerk would.
#
# Usage: office_accuracy.sh PROGRAM_DIR KEN_ALL_ZIP JIGYOSYO_ZIP [MISSES]
set -euo pipefail
program_dir=$1
ken_zip=$(realpath "$2")
offices_zip=$(realpath "$3")
misses=${4:-/dev/null}
cli=$program_dir/tovane-cli
list=$(cd "$(dirname "$0")" && pwd)/institutions.tsv

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
"$cli" rebuild --folder "$work/data" --source "$ken_zip" --source "$offices_zip" >/dev/null
grep -v '^#' "$list" >"$work/list.tsv"
{
    printf '名称,住所\n'
    awk -F'\t' '{ printf "\"%s\",\"%s\"\n", $1, $2 }' "$work/list.tsv"
} >"$work/in.csv"
"$cli" convert --folder "$work/data" "$work/in.csv" "$work/out.tsv" 2>"$work/report"
# Columns of the output: 名称, 住所, 郵便番号, 候補数, 状態.
tail -n +2 "$work/out.tsv" | tr -d '\r' | cut -f3,5 | paste "$work/list.tsv" - | awk -F'\t' -v misses="$misses" '
{
    name = $1; expected = $3; kind = $4; got = $5; gsub(/-/, "", got); state = $6
    if (expected == "") { none[kind]++; noneAll++; if (got ~ /^.......$/ && state == "事業所名で一致") claimed++; next }
    n[kind]++; all++
    if (got == expected) { right[kind]++; rightAll++; if (state != "事業所名で一致") unsure++ }
    else print name "\t" $2 "\t" expected "\t" got "\t" state > misses
}
END {
    printf "%d institutions with an office code of their own: %d given it first, %.1f %% (%d of them with 候補が複数)\n", all, rightAll, 100 * rightAll / all, unsure
    for (k in n) printf "  %-12s %3d: %3d right\n", k, n[k], right[k]
    printf "%d institutions the office file does not list at their address (left out); %d of them given an office code anyway\n", noneAll, claimed
}'
cat "$work/report" >&2
