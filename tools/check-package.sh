#!/usr/bin/env bash
# Builds the Debian package and checks it as a user gets it: lintian, the desktop entry and the
# AppStream metadata validated; then the programs run from the package unpacked under a scratch
# root, for a user with a fresh home whose XDG folders lie in the scratch folder:
# - the first tovane-cli search builds the user's data from the shipped zips and answers, its
#   history of retired codes started from the shipped one;
# - the window (offscreen, --self-test) lists the 47 prefectures with the remembered ones
#   chosen, and stores the positions in the user's data folder when it closes;
# - a rebuild reads ken_all.zip from the data folder, and the zip given with --source; the
#   earlier edition's zips are refused with both dates named and the data left as it was;
# - nothing is written under the unpacked tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

fail() {
    echo "check-package: $*" >&2
    exit 1
}

bash tools/package.sh >/dev/null
deb=$(ls out/package/tovane_*.deb)
echo "package $deb: $(stat -c %s "$deb") bytes"
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tovane-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/root"
dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml >/dev/null
listing() { (cd "$tree" && find . -printf '%p %y %s %T@\n' | sort); }
listing >"$scratch/tree-before"

home="$scratch/home"
mkdir "$home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$XDG_DATA_HOME/tovane"
bin="$tree/usr/bin"
shipped="$tree/usr/share/tovane/ken_all.zip"

# First start: the data is built from the shipped zip before the search answers.
rows=$("$bin/tovane-cli" number 1000001) || fail "tovane-cli number 1000001 failed"
[[ "$rows" =~ ^[0-9]+$'\t'1000001$'\t'東京都$'\t'千代田区$'\t'千代田$ ]] ||
    fail "tovane-cli number 1000001 printed: $rows"
for f in fuken.dat city.dat ubinno.dat ubinind.dat jigyosyo.dat jigyoind.dat; do
    [ -s "$data/$f" ] || fail "$f was not built in $data"
done
cmp -s "$data/haishi.dat" "$tree/usr/share/tovane/haishi.dat" || fail "the history was not started from the shipped one"
echo "first start: the data built in $data, 100-0001 found"

# The window: the remembered prefecture 13 (東京都, position 12) and its first city come back,
# and closing stores the positions again (fuken.dat's record 48, the closing record).
settings=$((47 * 18 + 10))
printf '\x0c\x00\x00\x00\x00\x00\x00\x00' | dd of="$data/fuken.dat" bs=1 seek=$settings conv=notrunc status=none
touch -d 2001-01-01 "$data/fuken.dat"
listed=$("$bin/tovane" --self-test) || fail "tovane --self-test failed: $listed"
[ "$(grep -c '^prefecture ' <<<"$listed")" -eq 47 ] || fail "the window listed: $listed"
grep -qx 'prefectures 47' <<<"$listed" || fail "the window listed: $listed"
grep -qx 'selected 東京都 / 千代田区' <<<"$listed" || fail "the window chose: $(grep '^selected' <<<"$listed")"
[ "$(stat -c %Y "$data/fuken.dat")" -gt "$(date -d 2001-01-02 +%s)" ] || fail "the window did not store the positions"
[ "$(od -An -tx1 -j$settings -N8 "$data/fuken.dat" | tr -d ' \n')" = 0c00000000000000 ] ||
    fail "the window stored other positions"
echo "window: 47 prefectures listed, 東京都 / 千代田区 chosen, the positions stored at close"

# Rebuilds: from ken_all.zip in the data folder, then from the file given.
cp "$shipped" "$data/ken_all.zip"
"$bin/tovane-cli" rebuild | grep -q '都道府県データ数＝47' || fail "the rebuild from $data/ken_all.zip failed"
rm "$data/ken_all.zip"
"$bin/tovane-cli" rebuild --source "$shipped" | grep -q '都道府県データ数＝47' ||
    fail "the rebuild from --source failed"
[ "$("$bin/tovane-cli" number 1000001 | cut -f2-)" = "$(printf '1000001\t東京都\t千代田区\t千代田')" ] ||
    fail "no answer after the rebuilds"
echo "rebuild: from the zip in the data folder and from --source"

# The August 2023 zips offered over the shipped edition: refused with both dates named, and every
# data file as it was.
earlier="$root/tests/data/2023-08"
sums=$(cd "$data" && md5sum ./*.dat)
if refused=$("$bin/tovane-cli" rebuild --source "$earlier/ken_all.zip" --source "$earlier/jigyosyo.zip" 2>&1); then
    fail "the older edition was read: $refused"
fi
grep -q '2023-08-24 の版で、いまのデータ（2026-04-27 の版）より古い' <<<"$refused" ||
    fail "the older edition's refusal said: $refused"
[ "$(cd "$data" && md5sum ./*.dat)" = "$sums" ] || fail "the refused update changed the data files"
echo "older edition: refused with both dates, the data as it was"

listing >"$scratch/tree-after"
diff "$scratch/tree-before" "$scratch/tree-after" || fail "something was written under the unpacked tree"
echo "nothing written under $tree"
