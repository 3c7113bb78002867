#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time:
#
#   run-all.sh BUILD_DIR SECONDS
#
# Corpora grow in BUILD_DIR/corpus/<target>/ from one run to the next;
# crashing inputs land in BUILD_DIR/crashes/<target>/. Prints executions per
# second and total runs of each target, and fails when any target crashed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
targets="fuzz_text fuzz_codepage fuzz_inflate fuzz_settings fuzz_cookies fuzz_http fuzz_readers"

"$here/make-seeds.sh" "$build/seeds" "$build/fuzz/fuzz_readers" >/dev/null
status=0
summary=""
for target in $targets; do
    corpus=$build/corpus/$target
    crashes=$build/crashes/$target
    mkdir -p "$corpus" "$crashes"
    log=$build/$target.log
    regressions=""
    [ -d "$here/regressions/$target" ] && regressions=$here/regressions/$target
    echo "== $target: ${seconds}s"
    # A reader that loops on a page is a fault too: -timeout ends the run
    # and keeps the input.
    if ! QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        LSAN_OPTIONS=suppressions=$here/../tests/sanitizers/lsan.supp \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -max_len=65536 -artifact_prefix="$crashes/" -print_final_stats=1 \
            "$corpus" "$build/seeds/$target" $regressions >"$log" 2>&1; then
        echo "   CRASH: see $log and $crashes/"
        tail -n 30 "$log"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    line=$(printf '%-15s %10s runs %8s exec/s' "$target" "${runs:-?}" "${speed:-?}")
    echo "   $line"
    summary="$summary
$line"
done
echo "$summary"
exit $status
