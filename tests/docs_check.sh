#!/bin/sh
# The files the developers' documents name exist: every `path` in
# backticks that looks like a file or folder of the tree (it holds a "/" or
# ends in a source suffix) is found below the tree's root, src/ or tests/;
# a bare file name anywhere in the tree. Placeholders ("<site>") and globs
# are passed over.
set -eu
cd "$(dirname "$0")/.."
status=0
for doc in docs/ARCHITECTURE.md src/sites/ADDING_A_SITE.md; do
    for path in $(grep -o '`[^` ]*`' "$doc" | tr -d '`' | sort -u); do
        case $path in
            *'<'* | *'*'* | *'('* | *'"'* | http* | -* | *=* | */.*) continue ;;
            */* | *.cpp | *.h | *.sh | *.md | *.cmake) ;;
            *) continue ;;
        esac
        if [ -e "$path" ] || [ -e "src/$path" ] || [ -e "src/sites/$path" ] || [ -e "tests/$path" ]; then
            continue
        fi
        case $path in
            */*) ;;
            *) if find . -path ./build -prune -o -path './build-*' -prune -o -name "$path" -print | grep -q .; then
                   continue
               fi ;;
        esac
        echo "$doc: names $path, which the tree does not hold"
        status=1
    done
done
[ "$status" = 0 ] && echo "docs ok"
exit "$status"
