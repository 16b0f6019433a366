#!/bin/sh
# Runs the transform's fuzzer for the given number of seconds, starting from
# the seed corpus and what earlier runs found. A broken property or a
# sanitizer report stops it with a non-zero status and leaves the input that
# did it under WORK/findings.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 FUZZER SEEDS WORK SECONDS"; exit 2; }
fuzzer=$1 seeds=$2 work=$3 seconds=$4
mkdir -p "$work/corpus" "$work/findings"
exec "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$seeds"
