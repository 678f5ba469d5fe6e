#!/usr/bin/env bash
# tovane-cli.exe under Wine against the Linux build's tovane-cli:
# - the rebuild from the 2023 edition, then the update to the shipped one, in C:\データ\郵便 and
#   in a Linux folder: every data file the same bytes;
# - every command over the same data folder (number, address, locate, changes, the batches in
#   text and JSON, convert to CSV in both encodings, to TSV and to a workbook): the same output,
#   the same messages and the same exit status;
# - Japanese shown in a Windows console (through a terminal, where Wine gives the program one);
# - a read-only data folder: the rebuild refused with a message, nothing changed, searches work.
# Run by tools/windows.sh test, after the Windows build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
wine="$root/tools/windows/wine.sh"
exe="$root/out/windows/build/bin/tovane-cli.exe"
linux="$root/out/ci/bin/tovane-cli"
if [ ! -x "$linux" ]; then
    cmake --preset ci >/dev/null
    cmake --build --preset ci --target tovane-cli >/dev/null
fi
prefix=${TOVANE_WINEPREFIX:-$root/out/windows/wine}
"$wine" cmd /c exit >/dev/null 2>&1 || true # the prefix, made on first use

work=$(mktemp -d)
windows_data="$prefix/drive_c/データ/郵便"
trap 'rm -rf "$work" "$prefix/drive_c/データ"' EXIT
rm -rf "$prefix/drive_c/データ"
mkdir -p "$windows_data" "$work/linux" "$work/out"
failures=0
fail() {
    echo "DIFFERENT: $1"
    failures=$((failures + 1))
}

# The same rebuilds on both sides, from the zips put into the data folder.
rebuild_both() {
    local edition=$1
    cp "$edition/ken_all.zip" "$edition/jigyosyo.zip" "$windows_data/"
    cp "$edition/ken_all.zip" "$edition/jigyosyo.zip" "$work/linux/"
    "$wine" "$exe" rebuild --folder 'C:\データ\郵便' >"$work/out/rebuild.windows" 2>&1
    "$linux" rebuild --folder "$work/linux" >"$work/out/rebuild.linux" 2>&1
    cmp -s "$work/out/rebuild.windows" "$work/out/rebuild.linux" || fail "rebuild's output from $edition"
    for file in fuken.dat city.dat ubinno.dat ubinind.dat jigyosyo.dat jigyoind.dat haishi.dat henko.dat; do
        cmp -s "$windows_data/$file" "$work/linux/$file" || fail "$file rebuilt from $edition"
    done
}
echo "== the rebuild from the 2023 edition, then the update to the shipped one"
rebuild_both tests/data/2023-08
rebuild_both data
cat "$work/out/rebuild.windows"

# One command on both sides over the Windows data folder, its standard input from a file.
same() {
    local name=$1 input=$2
    shift 2
    local command=$1 status_windows=0 status_linux=0
    shift
    "$wine" "$exe" "$command" --folder 'C:\データ\郵便' "$@" <"$input" >"$work/out/$name.windows" \
        2>"$work/out/$name.windows.err" || status_windows=$?
    "$linux" "$command" --folder "$windows_data" "$@" <"$input" >"$work/out/$name.linux" \
        2>"$work/out/$name.linux.err" || status_linux=$?
    cmp -s "$work/out/$name.windows" "$work/out/$name.linux" || fail "$name: output"
    cmp -s "$work/out/$name.windows.err" "$work/out/$name.linux.err" || fail "$name: messages"
    [ "$status_windows" = "$status_linux" ] || fail "$name: exit status $status_windows, Linux $status_linux"
}
echo "== every command over the same data folder"
none=/dev/null
same number-one $none number 1000001
same number-office $none number 1008111
same number-retired $none number 3994501
same number-prefix $none number 1
same number-forms $none number -- 〒１００－０００１
same number-refused $none number 10a
same address $none address 千代田
same address-katakana $none address ｶﾞｯｺｳ
same address-or-locate $none address --or-locate 東京都港区六本木3-7-1
same locate-roppongi $none locate 東京都港区六本木3-7-1
same locate-sakai $none locate 堺市北区新金岡町４丁１ー８
same locate-office $none locate 宮内庁
same locate-several $none locate 札幌市中央区大通西
same locate-nothing $none locate 夢幻郷
same changes $none changes
same changes-json $none changes --format json
printf '1000001\n〒100-0001\n１００－０００５\r\n1008111\n3994501\n9999999\nabc\n\x81\xa7\x82\x50\x82\x4f\x82\x4f\x81\x7c\x82\x4f\x82\x4f\x82\x4f\x82\x54\n\xff\n' >"$work/codes.txt"
same number-batch "$work/codes.txt" number --batch
same number-batch-json "$work/codes.txt" number --batch --format json
printf '東京都千代田区千代田1-1\n港区六本木6-10-1 六本木ヒルズ森タワー45F\n和歌山県東牟婁郡串本町串本1234\n札幌市中央区大通西\n宮内庁\n\n\xff\n' >"$work/addresses.txt"
same locate-batch "$work/addresses.txt" locate --batch
same locate-batch-json "$work/addresses.txt" locate --batch --format json

# convert: the list and its results in the data folder, where both sides reach them.
printf '氏名,住所\n山田,東京都港区六本木3-7-1\n佐藤,札幌市中央区大通西\n鈴木,青森市夢見台1\n高橋,\n' >"$windows_data/顧客.csv"
printf '番号\n1000001\n100-8111\n600042\n9999999\n' >"$windows_data/番号.csv"
converted() {
    local name=$1 in=$2 out=$3
    shift 3
    local status_windows=0 status_linux=0
    "$wine" "$exe" convert --folder 'C:\データ\郵便' "C:\\データ\\郵便\\$in" "C:\\データ\\郵便\\w-$out" "$@" \
        >"$work/out/$name.windows" 2>"$work/out/$name.windows.err" </dev/null || status_windows=$?
    "$linux" convert --folder "$windows_data" "$windows_data/$in" "$windows_data/l-$out" "$@" \
        >"$work/out/$name.linux" 2>"$work/out/$name.linux.err" </dev/null || status_linux=$?
    [ "$status_windows" = "$status_linux" ] || fail "$name: exit status $status_windows, Linux $status_linux"
    sed "s/w-$out/OUT/" "$work/out/$name.windows.err" >"$work/out/$name.windows.said"
    sed "s/l-$out/OUT/" "$work/out/$name.linux.err" >"$work/out/$name.linux.said"
    cmp -s "$work/out/$name.windows.said" "$work/out/$name.linux.said" || fail "$name: messages"
}
converted convert-utf8 顧客.csv 顧客_番号.csv
cmp -s "$windows_data/w-顧客_番号.csv" "$windows_data/l-顧客_番号.csv" || fail "convert to CSV"
converted convert-cp932 顧客.csv 顧客_番号_sjis.csv --encoding cp932
cmp -s "$windows_data/w-顧客_番号_sjis.csv" "$windows_data/l-顧客_番号_sjis.csv" || fail "convert to CSV in code page 932"
converted convert-codes 番号.csv 番号_住所.tsv
cmp -s "$windows_data/w-番号_住所.tsv" "$windows_data/l-番号_住所.tsv" || fail "convert codes to TSV"
# A workbook carries the time it was written: each side's is read back by Linux's build.
converted convert-xlsx 顧客.csv 顧客_番号.xlsx
for side in w l; do
    "$linux" convert --folder "$windows_data" --direction to-code --column 2 "$windows_data/$side-顧客_番号.xlsx" \
        "$work/out/back-$side.csv" >/dev/null 2>&1 </dev/null
done
cmp -s "$work/out/back-w.csv" "$work/out/back-l.csv" || fail "convert to a workbook, read back"

echo "== Japanese in a Windows console"
# Through wine.sh like every other run: a wineserver started here without it would hold root's
# override of file permissions for the runs after it (the read-only folder below).
console=$(script -qec "'$wine' '$exe' number --folder 'C:\\データ\\郵便' 1000001" /dev/null </dev/null)
case "$console" in
*東京都*千代田区*千代田*) echo "the console shows: $(printf '%s' "$console" | tr -d '\r' | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g')" ;;
*) fail "console output: $(printf '%s' "$console" | od -c | head -5)" ;;
esac

# A read-only data folder: the rebuild refused with a message, nothing changed, searches work.
read_only_folder() {
    local readonly_data before after status
    readonly_data="$prefix/drive_c/データ/読み取り専用"
    mkdir -p "$readonly_data"
    # With their dates: the data files' edition is their date.
    cp -p "$windows_data"/*.dat "$windows_data/ken_all.zip" "$readonly_data/"
    chmod -R a-w "$readonly_data"
    before=$(cd "$readonly_data" && sha256sum ./* | sha256sum)
    status=0
    "$wine" "$exe" rebuild --folder 'C:\データ\読み取り専用' >"$work/out/readonly" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "rebuild in a read-only folder: exit status $status"
    grep -q 'データファイルは元のままです' "$work/out/readonly" || fail "rebuild in a read-only folder: $(cat "$work/out/readonly")"
    cat "$work/out/readonly"
    after=$(cd "$readonly_data" && sha256sum ./* | sha256sum)
    [ "$before" = "$after" ] && [ ! -e "$readonly_data/tovane.lock" ] || fail "the read-only folder changed"
    "$wine" "$exe" number --folder 'C:\データ\読み取り専用' 1000001 >"$work/out/readonly-search" 2>&1 ||
        fail "search in a read-only folder: $(cat "$work/out/readonly-search")"
    chmod -R u+w "$readonly_data"
}
echo "== a read-only data folder"
if [ "$(id -u)" -eq 0 ] && ! setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null; then
    echo "skipped: root's override of file permissions cannot be dropped here (tools/windows/wine.sh)"
else
    read_only_folder
fi

if [ "$failures" -gt 0 ]; then
    echo "tovane-cli.exe differs from the Linux build in $failures places (outputs in $work/out)"
    trap - EXIT
    exit 1
fi
echo "tovane-cli.exe answers as the Linux build does"
