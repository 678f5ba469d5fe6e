#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own Wine prefix (out/windows/wine), made on
# first use. CMake runs the Windows tests through this (CMAKE_CROSSCOMPILING_EMULATOR).
#
#   tools/windows/wine.sh PROGRAM.exe ARGS...   runs it
#   tools/windows/wine.sh --persist             starts the prefix's wineserver to stay (benchmarks)
#   tools/windows/wine.sh --stop                ends the prefix's wineserver
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${TOVANE_WINEPREFIX:-$root/out/windows/wine}
export WINEDEBUG=-all
# Wine's Mono and Gecko add-ons are neither needed nor downloadable here.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The files a test writes into the user's trash stay inside the prefix.
export XDG_DATA_HOME=$WINEPREFIX/xdg-data

if [ "${1:-}" = --stop ]; then
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    exit 0
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Tests start in parallel: one of them makes the prefix, the others wait for it.
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$XDG_DATA_HOME"
        wineboot --init >/dev/null 2>&1
        wineserver -w
    fi
    flock -u 9
    exec 9>&-
fi
# As root (in CI), files' permissions would not apply to the Windows programs: root's override of
# them is dropped, so that a read-only file or folder refuses writes as it does for a user. The
# wineserver, which opens the files, is started by the first program and keeps what it had.
run=()
if [ "$(id -u)" -eq 0 ] && setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null; then
    run=(setpriv --bounding-set=-dac_override,-dac_read_search)
fi
if [ "${1:-}" = --persist ]; then
    exec "${run[@]}" wineserver -p
fi
exec "${run[@]}" wine "$@"
