#!/bin/sh
# What the request log costs: one album of 2000 pictures (40 KB, 20 ms per
# answer, 15 at a time) downloaded by kestrel-cli with and without -v,
# alternating, RUNS times each. Prints the median wall times and their
# ratio. Usage: bench/verbose_bench.sh [BUILD_DIR] [PICTURES] [RUNS]
set -eu
BUILD=${1:-build}
PICTURES=${2:-2000}
RUNS=${3:-3}
cd "$(dirname "$0")/.."

WORK=$(mktemp -d)
"$BUILD/bench/album_server" "$PICTURES" 20 > "$WORK/port" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM
i=0
while [ ! -s "$WORK/port" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
PORT=$(head -n 1 "$WORK/port")

# seconds of one download, into a fresh folder and profile
run() {
    rm -rf "$WORK/k" "$WORK/profile"
    start=$(date +%s.%N)
    "$BUILD/src/cli/kestrel-cli" --profile "$WORK/profile" --connect-to "::127.0.0.1:$PORT" --quiet --no \
        --save "$WORK/k" --albums all --threads 15 "$@" 20001 >/dev/null 2>"$WORK/err"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

: > "$WORK/plain"
: > "$WORK/verbose"
n=0
while [ $n -lt "$RUNS" ]; do
    run >> "$WORK/plain"
    run -v >> "$WORK/verbose"
    n=$((n + 1))
done
LINES=$(grep -c ' GET ' "$WORK/err" || true)
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
P=$(median "$WORK/plain")
V=$(median "$WORK/verbose")
echo "album: $PICTURES pictures, $RUNS runs each; -v printed $LINES request lines"
echo "without -v: $(tr "\n" " " < "$WORK/plain")"
echo "with -v:    $(tr "\n" " " < "$WORK/verbose")"
awk -v p="$P" -v v="$V" 'BEGIN {
    printf "without -v: %.2f s (median)\nwith -v:    %.2f s (median)\nratio with/without: %.3f\n", p, v, v / p
}'
