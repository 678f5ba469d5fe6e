#!/usr/bin/env bash
# The Windows window as a new user meets it, under Wine and Xvfb, in a Wine prefix made for the
# run (bash tools/windows.sh test runs this after the core's tests):
#   the installer runs with /S and makes the Start-menu entry and the uninstall entry;
#   tovane.exe starts, builds its data in %LOCALAPPDATA%\Tovane and shows its window;
#   a typed code and Enter list its row, and a click on the row copies "100-0001";
#   データ更新 with an older edition's ken_all.zip asks first, and いいえ keeps the data;
#   the end of the session (WM_QUERYENDSESSION, WM_ENDSESSION) keeps the settings in tovane.ini;
#   at 150 % the window is laid out half as large again;
#   the uninstaller removes the program and keeps the data.
# Screenshots are left in out/windows/screens/ to be looked at.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/out/windows
wine_run=$root/tools/windows/wine.sh
version=$(sed -n 's/^project(tovane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
setup=$out/tovane-setup-$version-x64.exe
screens=$out/screens
[ -f "$setup" ] || { echo "window test: $setup is not built (bash tools/windows.sh)"; exit 1; }

export TOVANE_WINEPREFIX=$out/wine-window
export WINEPREFIX=$TOVANE_WINEPREFIX
# Without a Japanese locale Wine takes code page 1252 and draws empty boxes.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
rm -rf "$WINEPREFIX" "$screens"
mkdir -p "$screens"

display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display
program=""
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    "$wine_run" --stop
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

failures=0
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
shot() { import -window root "$screens/$1.png"; }
# The program's first visible window whose name is exactly $1, waited for up to $2 seconds. Wine
# gives each window of a program the X class of its executable's name.
window_named() {
    local name=$1 seconds=$2 id
    for _ in $(seq $((seconds * 4))); do
        for id in $(xdotool search --onlyvisible --class tovane 2>/dev/null || true); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ] && { echo "$id"; return 0; }
        done
        sleep 0.25
    done
    return 1
}
gone() { # gone WINDOW SECONDS
    for _ in $(seq $(($2 * 4))); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    return 1
}

echo "== install with /S"
"$wine_run" "$setup" /S
WINEPREFIX=$WINEPREFIX wineserver -w
users=$WINEPREFIX/drive_c/users
installed=$(find "$users" -path '*/AppData/Local/Programs/Tovane/bin/tovane.exe' | head -n1)
check "tovane.exe installed in %LOCALAPPDATA%\\Programs\\Tovane\\bin" test -n "$installed"
[ -n "$installed" ] || exit 1
programs=$(dirname "$(dirname "$installed")")
check "Uninstall.exe beside the program" test -f "$programs/Uninstall.exe"
check "the Start-menu entry トヴァネ" test -n "$(find "$users" -path '*/Start Menu/Programs/トヴァネ.lnk')"
check "the uninstall entry under HKCU" grep -q 'Uninstall\\\\Tovane\]' "$WINEPREFIX/user.reg"

start_program() {
    "$wine_run" "$installed" >/dev/null 2>&1 &
    program=$!
}
main_title="トヴァネ(Ver.$version)"

echo "== the first start builds the data; search and copy"
start_program
window=$(window_named "$main_title" 120) || { shot no-window; echo "FAILED: the window did not show"; exit 1; }
sleep 1
shot main-100
data=$(find "$users" -path '*/AppData/Local/Tovane/ubinno.dat' | head -n1)
check "the data built in %LOCALAPPDATA%\\Tovane" test -s "$data"
width_100=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
# The input box and the town list's first row, in pixels from the X window's corner (the menu bar's
# top-left): the layout's twips at 15 per pixel, the menu bar about 20 pixels high.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 140 345 click 1
xdotool type --delay 50 1000001
xdotool key Return
sleep 2
shot search-1000001
printf '' | xclip -selection clipboard
xdotool mousemove --window "$window" 60 183 click 1
sleep 1
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
check "a click on the row copies 100-0001 (got \"$copied\")" test "$copied" = 100-0001

echo "== データ更新 with an older edition asks first; いいえ keeps the data"
before=$(md5sum <"$data")
xdotool key --window "$window" alt+u
dialog=$(window_named "郵便番号データ（ken_all.zip と jigyosyo.zip、またはその CSV）を選んで下さい" 30) || true
if [ -n "$dialog" ]; then
    xdotool windowfocus --sync "$dialog"
    sleep 1
    xdotool type --delay 20 "$(printf 'Z:%s' "$root/tests/data/2023-08/ken_all.zip" | tr / '\\')"
    xdotool key Return
    question=$(window_named "古い版の郵便番号データ" 60) || true
    shot older-edition-question
    check "the older edition is asked about" test -n "$question"
    if [ -n "$question" ]; then
        xdotool windowfocus --sync "$question"
        xdotool key Return # いいえ is the default
        check "いいえ closes the question" gone "$question" 10
    fi
else
    shot no-file-dialog
    check "データ更新 opens the file dialog" false
fi
sleep 1
check "the data kept as it was" test "$(md5sum <"$data")" = "$before"

echo "== 終了 closes the window"
xdotool windowfocus --sync "$window"
xdotool key --window "$window" alt+x
check "the window closes" gone "$window" 20
wait "$program" 2>/dev/null || true
program=""

echo "== the end of the session keeps the settings as a close does"
start_program
window=$(window_named "$main_title" 60) || { shot no-window-again; echo "FAILED: the window did not show again"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 322 44 click 1 # 住所: the copy form changes
sleep 1
shot copy-form-address
"$wine_run" wineboot --end-session >/dev/null 2>&1 || true
check "the window closes at the session's end" gone "$window" 30
wait "$program" 2>/dev/null || true
program=""
settings=$(find "$users" -path '*/AppData/Roaming/Tovane/tovane.ini' | head -n1)
check "the copy form kept in %APPDATA%\\Tovane\\tovane.ini" grep -q '^copyTakes=address' "${settings:-/dev/null}"

echo "== at 150 %"
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
start_program
window=$(window_named "$main_title" 60) || { shot no-window-150; echo "FAILED: no window at 150 %"; exit 1; }
sleep 1
shot main-150
width_150=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
check "the window at 150 % is half as wide again ($width_100 -> $width_150 px)" \
    test $((width_150 * 100)) -ge $((width_100 * 140))
xdotool key --window "$window" alt+x
gone "$window" 20 || true
wait "$program" 2>/dev/null || true
program=""

echo "== uninstall with /S"
"$wine_run" "$programs/Uninstall.exe" /S
sleep 2
WINEPREFIX=$WINEPREFIX wineserver -w
check "the program removed" test ! -e "$installed"
check "the Start-menu entry removed" test -z "$(find "$users" -path '*/Start Menu/Programs/トヴァネ.lnk')"
check "the data kept" test -s "$data"

echo "screenshots: $screens"
[ "$failures" -eq 0 ] || { echo "window test: $failures failed"; exit 1; }
echo "window test: all passed"
