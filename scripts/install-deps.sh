#!/bin/sh
# Installs the Debian packages Kestrel needs to build, test and run, skipping
# the ones already present. Safe to run again; uses sudo only when not root.
set -eu

PACKAGES="
build-essential
cmake
pkg-config
git
qt6-base-dev
qt6-base-dev-tools
qt6-tools-dev
qt6-tools-dev-tools
qt6-webengine-dev
qt6-webengine-dev-tools
libqt6opengl6-dev
libgl-dev
libcurl4-openssl-dev
libssl-dev
zlib1g-dev
libgtest-dev
libgmock-dev
libcpp-httplib-dev
xvfb
xauth
fonts-noto-cjk
qt6-translations-l10n
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
