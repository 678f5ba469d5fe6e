#!/usr/bin/env bash
# Whole-process rebuilds of the nationwide file: from KEN_ALL.CSV side by side with iconv
# reading the same file, once writing nowhere and once writing a file that it then forces to
# the disk (GNU sync FILE), the same durable work as the rebuild's; from the post office's zip
# read in place side by side with the rebuild from its unpacked KEN_ALL.CSV; then the rebuild
# with JIGYOSYO.CSV beside KEN_ALL.CSV side by side with KEN_ALL.CSV alone, over the same edition
# and as an update from the 2023 edition kept for the tests (whose files are put back before each
# run). Every rebuild is the default one: the new files and the folder are forced to the disk.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
cli="$program_dir/tovane-cli"
source="$data_dir/KEN_ALL.CSV"
zip="$here/../../data/ken_all.zip"
runs=${RUNS:-15}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Repeated rebuilds move their old files to a throw-away trash, never the user's.
export XDG_DATA_HOME="$work/data-home"
mkdir -p "$work/from-csv" "$work/from-zip"
cp "$source" "$work/from-csv/KEN_ALL.CSV"
cp "$zip" "$work/from-zip/ken_all.zip"

echo "== rebuild of the data files from KEN_ALL.CSV ($(stat -c %s "$source") bytes) against iconv," \
    "unsynced and synced; from ken_all.zip ($(stat -c %s "$zip") bytes) against KEN_ALL.CSV"
# iconv's output goes beside the data folders, on the same file system.
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    --command-name "tovane-cli rebuild" "'$cli' rebuild --folder '$work/from-csv'" \
    --command-name "iconv CP932 to UTF-8" "iconv -f CP932 -t UTF-8 '$source' > /dev/null" \
    --command-name "iconv CP932 to UTF-8, synced" \
    "iconv -f CP932 -t UTF-8 '$source' > '$work/iconv.out' && sync '$work/iconv.out'" \
    --command-name "tovane-cli rebuild from the zip" "'$cli' rebuild --folder '$work/from-zip'"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
rebuild = results["tovane-cli rebuild"]
iconv = results["iconv CP932 to UTF-8"]
synced = results["iconv CP932 to UTF-8, synced"]
zip = results["tovane-cli rebuild from the zip"]
ms = lambda s: s * 1000
print(f"median: rebuild {ms(rebuild['median']):.1f} ms, iconv {ms(iconv['median']):.1f} ms, "
      f"ratio {rebuild['median'] / iconv['median']:.2f} (goal: 1.00 or less)")
print(f"median: rebuild {ms(rebuild['median']):.1f} ms, iconv to a file and sync {ms(synced['median']):.1f} ms, "
      f"ratio {rebuild['median'] / synced['median']:.2f} (goal: 1.00 or less)")
print(f"median: rebuild from the zip {ms(zip['median']):.1f} ms, from KEN_ALL.CSV {ms(rebuild['median']):.1f} ms, "
      f"ratio {zip['median'] / rebuild['median']:.2f} (goal: 1.30 or less)")
cpu = lambda r: ms(r['user'] + r['system'])
print(f"cpu (user + system, mean): rebuild {cpu(rebuild):.1f} ms, from the zip {cpu(zip):.1f} ms, "
      f"iconv {cpu(iconv):.1f} ms, iconv synced {cpu(synced):.1f} ms")
PY

# Peak memory of one rebuild: GNU time when present, else a small getrusage wrapper.
peak() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f %M "$cli" rebuild --folder "$1" 2>&1 >/dev/null | tail -n 1
    else
        python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$cli" rebuild --folder "$1"
    fi
}
echo "peak memory of the rebuild: $(peak "$work/from-csv") KiB from KEN_ALL.CSV," \
    "$(peak "$work/from-zip") KiB from the zip (source $(($(stat -c %s "$source") / 1024)) KiB)"

offices="$data_dir/JIGYOSYO.CSV"
earlier="$here/../../tests/data/2023-08"
mkdir -p "$work/with-offices" "$work/earlier" "$work/update-alone" "$work/update-both"
cp "$source" "$offices" "$work/with-offices/"
cp "$source" "$work/update-alone/"
cp "$source" "$offices" "$work/update-both/"
cp "$earlier/ken_all.zip" "$earlier/jigyosyo.zip" "$work/earlier/"
"$cli" rebuild --folder "$work/earlier" >/dev/null
# The files put back reach the disk first, so that the rebuild's sync does not wait for them.
restore="cp '$work'/earlier/*.dat '$work/update-alone/' && cp '$work'/earlier/*.dat '$work/update-both/' && sync"

echo "== rebuild with JIGYOSYO.CSV ($(stat -c %s "$offices") bytes) beside KEN_ALL.CSV against KEN_ALL.CSV alone:" \
    "the same edition again"
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/same.json" \
    --command-name "alone" "'$cli' rebuild --folder '$work/from-csv'" \
    --command-name "with the offices" "'$cli' rebuild --folder '$work/with-offices'"
echo "== the same, as an update from the 2023 edition"
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/update.json" --prepare "$restore" \
    --command-name "update alone" "'$cli' rebuild --folder '$work/update-alone'" \
    --command-name "update with the offices" "'$cli' rebuild --folder '$work/update-both'"
python3 - "$work/same.json" "$work/update.json" <<'PY'
import json, sys
for path, what in zip(sys.argv[1:], ["the same edition", "an update from 2023"]):
    alone, both = json.load(open(path))["results"]
    print(f"median, {what}: with the offices {both['median'] * 1000:.1f} ms, KEN_ALL.CSV alone "
          f"{alone['median'] * 1000:.1f} ms, ratio {both['median'] / alone['median']:.2f} (goal: 1.30 or less)")
PY
eval "$restore"
echo "peak memory: $(peak "$work/with-offices") KiB with the offices (the same edition);" \
    "updating from 2023: $(peak "$work/update-both") KiB with the offices, $(peak "$work/update-alone") KiB alone"
