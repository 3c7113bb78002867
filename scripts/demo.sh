#!/bin/sh
# Shows Kestrel at work without a network: starts the local stand-in of the
# sites, lists an owner's albums per site with kestrel-cli and downloads them.
set -eu
BUILD=${1:-build}
OUT=${2:-demo-output}
cd "$(dirname "$0")/.."

PROFILE=$(mktemp -d)
PORTFILE="$PROFILE/port"
"$BUILD/tests/demo/kestrel-demo-site" > "$PORTFILE" &
SITE=$!
trap 'kill $SITE 2>/dev/null; rm -rf "$PROFILE"' EXIT INT TERM

i=0
while [ ! -s "$PORTFILE" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
PORT=$(head -n 1 "$PORTFILE")
CLI="$BUILD/src/cli/kestrel-cli --profile $PROFILE --connect-to ::127.0.0.1:$PORT"

echo "== The albums of QQ 12345 =="
$CLI --list 12345
echo
echo "== Downloading all of them into $OUT/ =="
$CLI --save "$OUT" --albums all --no 12345
for OWNER in http://xiangce.baidu.com/xiaoming http://photo.56.com/album/zhangsan \
    "http://my.poco.cn/album/album_index.php?user_id=12345" http://www.yupoo.com/photos/lily/albums/ \
    http://photo.51.com/zhangsan/; do
    echo
    echo "== $OWNER =="
    $CLI --list "$OWNER"
    $CLI --save "$OUT" --albums all --no "$OWNER" > /dev/null
done
echo
echo "== What arrived =="
find "$OUT" -type f | sort
