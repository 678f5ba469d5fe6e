#!/usr/bin/env bash
# Whole-process timings, side by side with the standard tool each one is measured against.
# Usage: compare.sh PROGRAM_DIR BENCH_DATA_DIR
set -euo pipefail
program_dir=$1
data_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
for part in "$here"/*/compare.sh; do
    [ -f "$part" ] || continue
    bash "$part" "$program_dir" "$data_dir"
done
