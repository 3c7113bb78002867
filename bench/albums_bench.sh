#!/bin/sh
# Many small albums against one large one: kestrel-cli downloads owner
# 20001's albums with 15 threads, curl -Z (15 at a time) the flat list of
# the same pictures, in the same run. Cases (pictures of 40 KB):
#   one album of 2000, 20 ms an answer;
#   100 albums of 20, 20 ms an answer and 20 ms a picture-list page;
#   20 albums of 5, 50 ms for both.
# The latency bound: the rounds of 15 pictures the pictures need, plus one
# picture-list page. Prints wall times and the ratios Kestrel / curl and
# Kestrel / bound. Usage: bench/albums_bench.sh [BUILD_DIR] [KESTREL_CLI]
set -eu
BUILD=${1:-build}
CLI_BIN=${2:-$BUILD/src/cli/kestrel-cli}
cd "$(dirname "$0")/.."
[ -x /usr/bin/time ] || { SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y -qq time >/dev/null; }
command -v curl >/dev/null 2>&1 || { SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y -qq curl >/dev/null; }

WORK=$(mktemp -d)
SERVER=""
trap '[ -n "$SERVER" ] && kill $SERVER 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM

seconds() {
    /usr/bin/time -f "%e" -o "$WORK/time" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
    cat "$WORK/time"
}

# one case: PICTURES ALBUMS LATENCY_MS LIST_LATENCY_MS
run_case() {
    pictures=$1; albums=$2; latency=$3; list=$4
    rm -rf "$WORK/case"; mkdir -p "$WORK/case"
    "$BUILD/bench/album_server" "$pictures" "$latency" 40 "$albums" "$list" > "$WORK/case/port" 2>/dev/null &
    SERVER=$!
    i=0
    while [ ! -s "$WORK/case/port" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
    port=$(head -n 1 "$WORK/case/port")
    cli="$CLI_BIN --profile $WORK/case/profile --connect-to ::127.0.0.1:$port --quiet --no"
    # The flat list of the same pictures, in album order, from Kestrel's own list files.
    $cli --save "$WORK/case/list" --albums all --export-list 20001 2>/dev/null
    for k in $(seq 1 "$albums"); do
        name="大相册$k"; [ "$albums" -eq 1 ] && name="大相册"
        cat "$WORK/case/list/20001/$name/$name.lst"
    done | sed "s#http://[^/]*/#http://127.0.0.1:$port/#" | tr -d '\r' > "$WORK/case/urls.txt"
    k_t=$(seconds $cli --save "$WORK/case/k" --albums all --threads 15 20001)
    k_files=$(find "$WORK/case/k" -type f -name '*.jpg' | wc -l)
    mkdir -p "$WORK/case/c"
    awk -v dir="$WORK/case/c" '{ printf "url = \"%s\"\noutput = \"%s/%d.jpg\"\n", $0, dir, NR }' "$WORK/case/urls.txt" > "$WORK/case/curl.cfg"
    c_t=$(seconds curl -s -Z --parallel-max 15 -K "$WORK/case/curl.cfg")
    c_files=$(find "$WORK/case/c" -type f | wc -l)
    kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null || true
    SERVER=""
    awk -v p="$pictures" -v a="$albums" -v l="$latency" -v ll="$list" -v k="$k_t" -v c="$c_t" \
        -v kf="$k_files" -v cf="$c_files" 'BEGIN {
        bound = (int((p + 14) / 15) * l + ll) / 1000
        printf "%d albums of %d, %d ms a picture, %d ms a list page:\n", a, p / a, l, ll
        printf "  kestrel-cli %6.2f s (%d files), curl -Z %6.2f s (%d files), bound %5.2f s\n", k, kf, c, cf, bound
        printf "  Kestrel / curl -Z: %.2f   Kestrel / bound: %.2f\n", k / c, k / bound
    }'
}

run_case 2000 1 20 0
run_case 2000 100 20 20
run_case 100 20 50 50
