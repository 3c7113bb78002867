#!/bin/sh
# Opens Kestrel's window without a network: starts the local Qzone stand-in
# and the window routed to it, with a data folder of its own. Type 12345
# (or 20001, 666, 777; 30001 after the QQ login of the login menu) and
# press "获取相册". The login browser is routed too:
# downloading 12345's album "家人" shows its password page. Closing the
# window ends both.
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."

PROFILE=$(mktemp -d)
PORTFILE="$PROFILE/port"
# There before the stand-in opens it, so the wait below can count its lines.
: > "$PORTFILE"
"$BUILD/tests/demo/kestrel-demo-site" > "$PORTFILE" 2> /dev/null &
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
echo "Qzone stand-in on 127.0.0.1:$PORT (TLS $TLS_PORT); owners 12345, 20001, 666, 777 and 30001 (after the QQ login)."
"$BUILD/src/gui/kestrel" --profile "$PROFILE" --connect-to ":443:127.0.0.1:$TLS_PORT" \
    --connect-to "::127.0.0.1:$PORT" --ca-certs "$CA"
