#!/bin/sh
# Every include of the program's own headers names its folder, and each
# folder includes only from the layers below it:
#   gui, cli -> app -> sites, download -> web
set -eu
cd "$(dirname "$0")/../src"
status=0
check() {
    dir=$1; shift
    allowed="$*"
    for file in "$dir"/*.h "$dir"/*.cpp; do
        [ -f "$file" ] || continue
        grep -n '^#include "' "$file" | while IFS= read -r line; do
            target=$(printf '%s' "$line" | sed 's/.*#include "\([^"]*\)".*/\1/')
            folder=${target%%/*}
            if [ "$folder" = "$target" ]; then
                echo "$file: include without its folder: $target"
                echo fail >> "$TMPFILE"
                continue
            fi
            case " $allowed " in
                *" $folder "*) ;;
                *) echo "$file: $dir may not include $target"; echo fail >> "$TMPFILE" ;;
            esac
        done
    done
}
TMPFILE=$(mktemp)
trap 'rm -f "$TMPFILE"' EXIT
check web web
check download download web
check sites sites web
check app app sites download web
check cli cli app sites download web
check gui gui app sites download web
if [ -s "$TMPFILE" ]; then
    exit 1
fi
echo "layering ok"
