#!/bin/sh
# Shows Kestrel at work without a network: starts the local stand-in of the
# sites, lists an owner's albums per site with kestrel-cli and downloads them.
set -eu
BUILD=${1:-build}
OUT=${2:-demo-output}
cd "$(dirname "$0")/.."

PROFILE=$(mktemp -d)
PORTFILE="$PROFILE/port"
# There before the stand-in opens it, so the wait below can count its lines.
: > "$PORTFILE"
"$BUILD/tests/demo/kestrel-demo-site" > "$PORTFILE" &
SITE=$!
trap 'kill $SITE 2>/dev/null; rm -rf "$PROFILE"' EXIT INT TERM

i=0
while [ "$(wc -l < "$PORTFILE")" -lt 3 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
PORT=$(sed -n 1p "$PORTFILE")
TLS_PORT=$(sed -n 2p "$PORTFILE")
CA=$(sed -n 3p "$PORTFILE")
if [ -z "$CA" ]; then
    echo "$0: the stand-in did not start (build/tests/demo/kestrel-demo-site)" >&2
    exit 1
fi
# Plain and secure addresses both reach the stand-in; https trusts its test CA.
CLI="$BUILD/src/cli/kestrel-cli --profile $PROFILE --connect-to :443:127.0.0.1:$TLS_PORT --connect-to ::127.0.0.1:$PORT --ca-certs $CA"

echo "== The albums of QQ 12345 =="
$CLI --list 12345
echo
echo "== Downloading all of them into $OUT/ =="
$CLI --save "$OUT" --albums all --no 12345
for OWNER in http://photo.zol.com.cn/xiaoming/ http://photo.pchome.com.tw/meimei http://www.moko.cc/lily/ \
             http://home.babytree.com/u456; do
    echo
    echo "== $OWNER =="
    $CLI -q --list "$OWNER"
    $CLI -q --save "$OUT" --albums all --no "$OWNER"
done
echo
echo "== QQ 30001, before and after today's login =="
$CLI --list 30001 || true
printf '.qzone.qq.com\tTRUE\t/\tFALSE\t4102444800\tp_skey\tdemo-key\n' > "$PROFILE/login.txt"
$CLI --cookies "$PROFILE/login.txt" --list 30001
$CLI --save "$OUT" --albums all --no 30001 || true
echo
for OWNER in "http://qun.qzone.qq.com/group#!/80001/photo" "http://weibo.com/u/5001" "http://weibo.com/u/6002" \
             "http://shop55.taobao.com/"; do
    echo "== $OWNER =="
    $CLI --list "$OWNER"
    $CLI --save "$OUT" --albums all --no "$OWNER"
    echo
done
for OWNER in http://photo.163.com/demo163/ http://www.renren.com/100/profile \
             'http://zhan.renren.com/democlub?tagId=5' http://blog.sina.com.cn/demoblog; do
    echo
    echo "== $OWNER =="
    $CLI --list "$OWNER"
    $CLI --quiet --save "$OUT" --albums all --no "$OWNER"
done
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
