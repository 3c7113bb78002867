#!/bin/sh
# Configures a build folder once, and again only when its options change:
#
#   configure.sh BUILD_DIR [cmake options...]
#
# A configured folder re-runs CMake by itself during the build when a
# CMakeLists.txt changes, so `make build` with nothing to do stays quick.
# A new folder uses Ninja when it is installed; an existing one keeps the
# generator it was made with.
set -eu
dir=$1
shift
want="$*"
stamp="$dir/.kestrel-options"
if [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    exit 0
fi
generator=""
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator="-GNinja"
fi
rm -f "$stamp"
# shellcheck disable=SC2086
cmake -S . -B "$dir" $generator "$@" >/dev/null
printf '%s' "$want" >"$stamp"
