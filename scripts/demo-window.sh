#!/bin/sh
# Opens Kestrel's window without a network: starts the local Qzone stand-in
# and the window routed to it, with a data folder of its own. Type 12345
# (or 20001, 666, 777) and press "获取相册". The login browser is routed too:
# downloading 12345's album "家人" shows its password page. Closing the
# window ends both.
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."

PROFILE=$(mktemp -d)
PORTFILE="$PROFILE/port"
"$BUILD/tests/demo/kestrel-demo-site" > "$PORTFILE" 2> /dev/null &
SITE=$!
trap 'kill $SITE 2>/dev/null; rm -rf "$PROFILE"' EXIT INT TERM

i=0
while [ ! -s "$PORTFILE" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
PORT=$(head -n 1 "$PORTFILE")
echo "Qzone stand-in on 127.0.0.1:$PORT; owners 12345, 20001, 666 and 777."
"$BUILD/src/gui/kestrel" --profile "$PROFILE" --connect-to "::127.0.0.1:$PORT"
