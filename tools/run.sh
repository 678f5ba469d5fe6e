#!/usr/bin/env bash
# Builds the program and opens the window over the nationwide postcode data.
# Extra arguments go to the window (for example --maintenance).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
cmake --preset app >/dev/null
cmake --build --preset app
bin="$root/out/app/bin"
# A new user's first window already shows the whole country.
if [ ! -s "$bin/ubinind.dat" ] || [ ! -s "$bin/ubinno.dat" ] || [ ! -s "$bin/city.dat" ] || [ ! -s "$bin/fuken.dat" ]; then
    [ -f "$bin/KEN_ALL.CSV" ] || (cd "$bin" && cmake -E tar xf "$root/data/ken_all.zip")
    [ -f "$bin/JIGYOSYO.CSV" ] || (cd "$bin" && cmake -E tar xf "$root/data/jigyosyo.zip")
    "$bin/tovane-cli" rebuild
fi
exec "$bin/tovane" "$@"
