#!/bin/sh
# Lists the C++ files whose layout differs from .clang-format and exits 1
# when there is one. With --fix, rewrites them instead.
#   scripts/check-format.sh [--fix] [FILE...]   (default: every tracked source)
set -eu
cd "$(dirname "$0")/.."

fix=no
if [ "${1:-}" = "--fix" ]; then
    fix=yes
    shift
fi

# The layout is clang-format 14's (Debian's); other versions lay some lines
# out otherwise, so 14 goes first where several are installed.
format=$(command -v clang-format-14 || command -v clang-format \
    || ls /usr/bin/clang-format-[0-9]* 2>/dev/null | sort -t- -k3 -n | tail -n 1 || true)
if [ -z "$format" ]; then
    echo "check-format: clang-format is missing (Debian: apt-get install clang-format)" >&2
    exit 2
fi

if [ $# -eq 0 ]; then
    set -- $(git ls-files '*.cpp' '*.h' | grep -v '^tests/fixtures/')
fi

differ=0
for file in "$@"; do
    if [ "$fix" = yes ]; then
        "$format" -i "$file"
    elif ! "$format" "$file" | cmp -s - "$file"; then
        echo "$file"
        differ=1
    fi
done
if [ "$differ" = 1 ]; then
    echo "check-format: the files above differ from .clang-format (scripts/check-format.sh --fix FILE rewrites one)" >&2
fi
exit "$differ"
