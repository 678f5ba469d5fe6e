#!/usr/bin/env bash
# The Windows installer and the portable zip, from the programs tools/windows.sh has built and
# stripped into out/windows (it runs this):
#   out/windows/tovane-setup-VERSION-x64.exe   NSIS, for the current user, no administrator rights
#   out/windows/tovane-VERSION-x64-portable.zip the program and its files in one folder, its data
#                                               built, to run from any folder
# The shipped history (haishi.dat) is made as the Debian package makes it: the earlier edition
# kept for the tests rebuilt, then the shipped one over it, by tovane-cli.exe under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
out=$root/out/windows
bin=$out/build/bin
wine_run=$root/tools/windows/wine.sh
version=$(sed -n 's/^project(tovane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# A Unix path as the Windows programs under Wine take it (Wine's Z: drive is the root).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
rebuild() { "$wine_run" "$bin/tovane-cli.exe" rebuild --folder "$(windows_path "$1")" >/dev/null; }

stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/bin" "$stage/share/tovane"
cp "$out/tovane.exe" "$out/tovane-cli.exe" "$stage/bin/"
cp data/ken_all.zip data/jigyosyo.zip data/TOVANE.HLP "$stage/share/tovane/"

echo "== the shipped history (haishi.dat)"
history=$out/history
rm -rf "$history" && mkdir -p "$history"
cp tests/data/2023-08/ken_all.zip tests/data/2023-08/jigyosyo.zip "$history/"
rebuild "$history"
cp data/ken_all.zip data/jigyosyo.zip "$history/"
rebuild "$history"
cp "$history/haishi.dat" "$stage/share/tovane/haishi.dat"
rm -rf "$history"

echo "== the installer"
setup=$out/tovane-setup-$version-x64.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
    packaging/windows/tovane.nsi
chmod 755 "$setup"
echo "built $setup"

echo "== the portable zip"
portable=$out/portable
rm -rf "$portable" && mkdir -p "$portable/Tovane"
cp "$stage/bin/"*.exe "$stage/share/tovane/"* "$portable/Tovane/"
# Its data is built, with the history shipped: the first start lists the whole country.
rebuild "$portable/Tovane"
rm -f "$portable/Tovane/"*.lock
zip=$out/tovane-$version-x64-portable.zip
rm -f "$zip"
(cd "$portable" && cmake -E tar cf "$zip" --format=zip Tovane)
rm -rf "$portable"
echo "built $zip"
