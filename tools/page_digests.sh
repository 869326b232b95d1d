#!/bin/sh
# Prints every report of the print benchmarks over their generated farms and writes a
# digest of each page (bench/forms_database.h, WritePageDigests): OUT/<benchmark>/<report>.pages,
# the benchmark's own output beside it in OUT/<benchmark>.log.
#
#   tools/page_digests.sh BUILD_DIR OUT_DIR [BENCHMARK_REGEX]
#   tools/page_digests.sh --compare OUT_DIR1 OUT_DIR2    (the pages that differ, if any)
#
# Each benchmark runs in a process of its own (one pass of its press), so that reports of
# the same name printed by different benchmarks are kept apart.
set -eu
if [ "${1:-}" = --compare ] && [ $# -eq 3 ]; then
    diff -r -x '*.log' "$2" "$3" && echo "$(cat "$2"/*/*.pages | grep -c '^[0-9]* ') pages, all identical"
    exit
fi
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR [BENCHMARK_REGEX] | --compare OUT1 OUT2" >&2; exit 2; }
bench="$(cd "$1" && pwd)/bench/farm_bench"
out=$2
pick=${3:-'^(Diary|Diary0914|Ket|Lists|ParcelSummary|Register|Spray)/|^Report/pdf'}
export QT_QPA_PLATFORM=offscreen
unset FARM_BENCH_PREVIEW
mkdir -p "$out"
"$bench" --benchmark_list_tests | grep -E "$pick" | grep -v '^X/' |
while read -r name; do
    dir="$out/$(echo "$name" | tr '/:' '__')"
    mkdir -p "$dir"
    printf '%s ... ' "$name"
    FARM_BENCH_PAGES_DIR="$dir" "$bench" --benchmark_filter="^$name\$" \
        --benchmark_min_time=0.001 >"$dir.log" 2>&1 || { echo "failed (see $dir.log)"; exit 1; }
    echo "$(cat "$dir"/*.pages 2>/dev/null | grep -c '^[0-9]* ') pages"
done
