#!/bin/sh
# Installs the Debian packages Kestrel needs to build, test and run, skipping
# the ones already present. Safe to run again; uses sudo only when not root.
#
#   install-deps.sh            the build, the tests and the demo
#   install-deps.sh --no-gui   the same without the window (no QtWebEngine)
#   install-deps.sh --fuzz     only what the fuzz build adds (clang, libFuzzer)
#   install-deps.sh --format   only the layout check's clang-format
#
# One dpkg-query call answers for every package, so a machine that has them
# all is done in a fraction of a second.
set -eu

BASE="
build-essential
cmake
pkg-config
qt6-base-dev
qt6-base-dev-tools
qt6-tools-dev
qt6-l10n-tools
libcurl4-openssl-dev
libssl-dev
zlib1g-dev
libexiv2-dev
libgtest-dev
libgmock-dev
libcpp-httplib-dev
ccache
ninja-build
"
# The window, its tests (under a virtual X server) and the installed tree
# that the tests check. A small CJK font, so the window's texts are drawn
# (and measured) as glyphs; the package itself asks for a fuller one. A
# message bus for the test of the desktop notification.
GUI="
qt6-webengine-dev
qt6-svg-dev
libqt6opengl6-dev
libgl-dev
xvfb
xauth
fonts-wqy-microhei
help2man
desktop-file-utils
appstream
qt6-translations-l10n
dbus-daemon
"
FUZZ="
clang
libclang-rt-dev
"
FORMAT="
clang-format
"

case ${1:-} in
    "") PACKAGES="$BASE $GUI" ;;
    --no-gui) PACKAGES="$BASE" ;;
    --fuzz) PACKAGES="$FUZZ" ;;
    --format) PACKAGES="$FORMAT" ;;
    *) echo "usage: $0 [--no-gui | --fuzz | --format]" >&2; exit 2 ;;
esac

# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $PACKAGES 2>/dev/null |
    awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }')
missing=""
for p in $PACKAGES; do
    case "
$installed
" in
        *"
$p
"*) ;;
        *) missing="$missing $p" ;;
    esac
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -qq; then
    cat >&2 <<MSG

The package index could not be updated, so these packages cannot be
installed:$missing

Check the network connection and the sources in /etc/apt/sources.list
(and /etc/apt/sources.list.d/), then run this again; or install the
packages by hand with apt-get install.
MSG
    exit 1
fi
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
