#!/bin/sh
# Taking up an album whose pictures are all saved and recorded: one album
# of 20000 small pictures is downloaded once; then a second download of it
# must ask for no picture and take under a second more than reading its
# picture list alone (a list-file export of the same album, the peer, run
# just before it). Usage: bench/resume_bench.sh [BUILD_DIR] [PICTURES]
set -eu
BUILD=${1:-build}
PICTURES=${2:-20000}
cd "$(dirname "$0")/.."

WORK=$(mktemp -d)
"$BUILD/bench/album_server" "$PICTURES" 0 1 > "$WORK/port" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM
i=0
while [ ! -s "$WORK/port" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
PORT=$(head -n 1 "$WORK/port")
CLI="$BUILD/src/cli/kestrel-cli --profile $WORK/profile --connect-to ::127.0.0.1:$PORT --no --albums all"

now() { date +%s.%N; }

$CLI --quiet --threads 15 --save "$WORK/k" 20001 2>/dev/null
SAVED=$(find "$WORK/k" -type f -name '*.jpg' | wc -l)
echo "album: $PICTURES pictures, $SAVED saved by the first download"

T0=$(now)
$CLI --quiet --export-list --save "$WORK/list" 20001 2>/dev/null
T1=$(now)
$CLI -v --threads 15 --save "$WORK/k" 20001 2>"$WORK/resume.log"
T2=$(now)
ASKED=$(grep -c '/m1/' "$WORK/resume.log" || true)
awk -v a="$T0" -v b="$T1" -v c="$T2" -v asked="$ASKED" 'BEGIN {
    list = b - a; resume = c - b
    printf "list read (export of the list file): %6.2f s\n", list
    printf "resumed download:                    %6.2f s, %d picture requests\n", resume, asked
    printf "resume beyond the list read:         %6.2f s (goal: under 1 s, no picture request)\n", resume - list
}'
grep -o '已有[0-9]*张' "$WORK/resume.log" | tail -n 1
