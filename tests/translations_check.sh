#!/bin/sh
# Fails when a translation is not complete: a message the sources have and
# the .ts lacks, one left unfinished, or one the sources no longer have; or
# when a Chinese text outside the readers is not marked for translation.
#
#   translations_check.sh LUPDATE SRC_DIR FILE.ts...
#
# lupdate brings a copy of each file in step with the sources, with the
# options `make lupdate` uses; any change it makes is a message missing or
# obsolete in the file as committed.
set -eu
lupdate=$1
src=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$@"; do
    name=$(basename "$ts")
    cp "$ts" "$work/$name"
    "$lupdate" -silent -locations none -no-obsolete -no-ui-lines -extensions cpp,h "$src" -ts "$work/$name"
    if ! diff -u "$ts" "$work/$name" >"$work/$name.diff"; then
        echo "$name is not in step with the sources (run make lupdate):"
        cat "$work/$name.diff"
        status=1
    fi
    if grep -nE 'type="(unfinished|obsolete|vanished)"' "$ts"; then
        echo "$name has unfinished or obsolete messages (above)"
        status=1
    fi
    count=$(grep -c '<message' "$ts" || true)
    if [ "$count" -eq 0 ]; then
        echo "$name holds no message"
        status=1
    fi
done
# A Chinese text in the front ends, the engine or the download layer that is
# not marked for translation is a text someone would read untranslated.
# (Readers' page markers are the sites' words and stay as they are; a
# literal never shown says so with "not shown:" on its line.)
if unmarked=$(grep -rnP '(QStringLiteral|fromUtf8|QString)\("[^"]*[\x{4e00}-\x{9fff}]' "$src/app" "$src/gui" "$src/cli" "$src/download" \
              | grep -v 'not shown:'); then
    echo "texts shown untranslated (mark them with tr, translate or QT_TRANSLATE_NOOP):"
    echo "$unmarked"
    status=1
fi
exit $status
