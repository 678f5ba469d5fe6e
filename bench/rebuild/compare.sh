#!/usr/bin/env bash
# Whole-process rebuild of the nationwide file, side by side with iconv reading the same file.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
cli="$program_dir/tovane-cli"
source="$data_dir/KEN_ALL.CSV"
runs=${RUNS:-15}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Repeated rebuilds move their old files to a throw-away trash, never the user's.
export XDG_DATA_HOME="$work/data-home"
mkdir -p "$work/program"
cp "$source" "$work/program/KEN_ALL.CSV"

echo "== rebuild of the data files from KEN_ALL.CSV ($(stat -c %s "$source") bytes) against iconv"
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    --command-name "tovane-cli rebuild" "'$cli' rebuild --folder '$work/program'" \
    --command-name "iconv CP932 to UTF-8" "iconv -f CP932 -t UTF-8 '$source' > /dev/null"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
rebuild = results["tovane-cli rebuild"]
iconv = results["iconv CP932 to UTF-8"]
ms = lambda s: s * 1000
print(f"median: rebuild {ms(rebuild['median']):.1f} ms, iconv {ms(iconv['median']):.1f} ms, "
      f"ratio {rebuild['median'] / iconv['median']:.2f} (goal: 1.00 or less)")
print(f"cpu (user + system, mean): rebuild {ms(rebuild['user'] + rebuild['system']):.1f} ms, "
      f"iconv {ms(iconv['user'] + iconv['system']):.1f} ms")
PY

# Peak memory of one rebuild: GNU time when present, else a small getrusage wrapper.
if [ -x /usr/bin/time ]; then
    peak=$(/usr/bin/time -f %M "$cli" rebuild --folder "$work/program" 2>&1 >/dev/null | tail -n 1)
else
    peak=$(python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$cli" rebuild --folder "$work/program")
fi
echo "peak memory of the rebuild: ${peak} KiB (source $(($(stat -c %s "$source") / 1024)) KiB)"
