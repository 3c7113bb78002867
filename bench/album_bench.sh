#!/bin/sh
# One album of 2000 pictures of 40 KB, 20 ms per answer, 15 at a time:
# kestrel-cli against curl -Z (15 in parallel), aria2c -j15 -i and wget -i
# on the album's list file,
# which Kestrel itself exports. Prints wall times, their ratios and peak
# memory. Usage: bench/album_bench.sh [BUILD_DIR] [PICTURES]
set -eu
BUILD=${1:-build}
PICTURES=${2:-2000}
cd "$(dirname "$0")/.."

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
        $SUDO apt-get install -y -qq "$2" >/dev/null
    fi
}
need aria2c aria2
need wget wget
need curl curl
[ -x /usr/bin/time ] || { SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y -qq time >/dev/null; }

WORK=$(mktemp -d)
"$BUILD/bench/album_server" "$PICTURES" 20 > "$WORK/port" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM
i=0
while [ ! -s "$WORK/port" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
PORT=$(head -n 1 "$WORK/port")
CLI="$BUILD/src/cli/kestrel-cli --profile $WORK/profile --connect-to ::127.0.0.1:$PORT --quiet --no"

# seconds and peak KiB of one command
measure() {
    /usr/bin/time -f "%e %M" -o "$WORK/time" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
    cat "$WORK/time"
}

# The list file, exported by Kestrel, pointed at the server for the others.
$CLI --save "$WORK/list" --albums all --export-list 20001 2>/dev/null
LST=$(find "$WORK/list" -name '*.lst' | head -n 1)
sed "s#http://[^/]*/#http://127.0.0.1:$PORT/#" "$LST" | tr -d '\r' > "$WORK/urls.txt"
echo "album: $(wc -l < "$WORK/urls.txt") pictures of 40 KB, 20 ms per answer"

set -- $(measure $CLI --save "$WORK/k" --albums all --threads 15 20001)
K_T=$1; K_M=$2
mkdir -p "$WORK/c"
awk -v dir="$WORK/c" '{ printf "url = \"%s\"\noutput = \"%s/%d.jpg\"\n", $0, dir, NR }' "$WORK/urls.txt" > "$WORK/curl.cfg"
set -- $(measure curl -s -Z --parallel-max 15 -K "$WORK/curl.cfg")
C_T=$1; C_M=$2
set -- $(measure aria2c -q -j15 -x1 --max-connection-per-server=1 --allow-overwrite=true -d "$WORK/a" -i "$WORK/urls.txt")
A_T=$1; A_M=$2
set -- $(measure wget -q -P "$WORK/w" -i "$WORK/urls.txt")
W_T=$1; W_M=$2

K_FILES=$(find "$WORK/k" -type f -name '*.jpg' | wc -l)
A_FILES=$(find "$WORK/a" -type f | wc -l)
printf "kestrel-cli (15 threads): %6.2f s, peak %6d KiB, %d files\n" "$K_T" "$K_M" "$K_FILES"
C_FILES=$(find "$WORK/c" -type f | wc -l)
printf "curl -Z (15 at a time):   %6.2f s, peak %6d KiB, %d files\n" "$C_T" "$C_M" "$C_FILES"
printf "aria2c -j15:              %6.2f s, peak %6d KiB, %d files\n" "$A_T" "$A_M" "$A_FILES"
printf "wget (one at a time):     %6.2f s, peak %6d KiB\n" "$W_T" "$W_M"
# Memory against album size: the same download of a quarter of the album.
kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null || true
"$BUILD/bench/album_server" $((PICTURES / 4)) 20 > "$WORK/port2" &
SERVER=$!
i=0
while [ ! -s "$WORK/port2" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
PORT2=$(head -n 1 "$WORK/port2")
set -- $(measure "$BUILD/src/cli/kestrel-cli" --profile "$WORK/profile2" --connect-to "::127.0.0.1:$PORT2" --quiet --no \
    --save "$WORK/k2" --albums all --threads 15 20001)
Q_M=$2
printf "kestrel-cli peak memory: %d KiB for %d pictures, %d KiB for %d\n" "$Q_M" $((PICTURES / 4)) "$K_M" "$PICTURES"
awk -v k="$K_T" -v c="$C_T" -v a="$A_T" -v w="$W_T" 'BEGIN {
    printf "wall-time ratio curl -Z/kestrel: %.2f (above 1: Kestrel is faster)\n", c / k
    printf "wall-time ratio aria2c/kestrel: %.2f (above 1: Kestrel is faster)\n", a / k
    printf "wall-time ratio wget/kestrel:   %.2f\n", w / k
}'
