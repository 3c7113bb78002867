#!/bin/sh
# The files the documents name exist: every `path` in backticks that looks
# like a file or folder of the tree (it holds a "/" or ends in a source
# suffix) is found below the tree's root, src/, tests/ or the document's
# own folder; a bare file name anywhere in the tree. Placeholders
# ("<site>"), globs, system paths, the build folder and the folders the
# programs make (or a half not written yet) are passed over.
set -eu
cd "$(dirname "$0")/.."
status=0
for doc in README.md docs/ARCHITECTURE.md src/sites/ADDING_A_SITE.md src/platform/README.md; do
    here=$(dirname "$doc")
    for path in $(grep -o '`[^` ]*`' "$doc" | tr -d '`' | sort -u); do
        case $path in
            *'<'* | *'*'* | *'('* | *'"'* | http* | -* | *=* | */.* | /* | build/*) continue ;;
            # Made by the demo and in the data folder; the platform's Windows half.
            demo-output/ | help/ | windows/) continue ;;
            */* | *.cpp | *.h | *.sh | *.md | *.cmake) ;;
            *) continue ;;
        esac
        if [ -e "$path" ] || [ -e "src/$path" ] || [ -e "src/sites/$path" ] || [ -e "tests/$path" ] \
            || [ -e "$here/$path" ]; then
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
