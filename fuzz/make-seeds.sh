#!/bin/sh
# Writes the seed corpora of every fuzz target into OUT/<target>/, from the
# committed seeds (seeds/<target>/) and the test fixtures:
#
#   make-seeds.sh OUT
#
# The reader target's seeds are fixture pages of each site put together as
# its input wants them: a selector byte, an owner, then pages in order.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../tests/sites/fixtures
out=$1
rs=$(printf '\036')

for target in fuzz_text fuzz_codepage fuzz_inflate fuzz_settings fuzz_cookies fuzz_http fuzz_readers; do
    mkdir -p "$out/$target"
    if [ -d "$here/seeds/$target" ]; then
        cp "$here/seeds/$target"/* "$out/$target/" 2>/dev/null || true
    fi
done

n=0
for site in "$fixtures"/*/; do
    [ -d "$site" ] || continue
    name=$(basename "$site")
    files=$(find "$site" -maxdepth 1 -type f | LC_ALL=C sort)
    for f in $files; do
        n=$((n + 1))
        base=$name-$(basename "$f")
        # Page text for the toolkit and the code pages; packed for inflating.
        cp "$f" "$out/fuzz_text/$base"
        cp "$f" "$out/fuzz_codepage/$base"
        gzip -9nc "$f" > "$out/fuzz_inflate/$base.gz"
    done
    # Readers: one, two and three pages; every selector for the shorter ones
    # (the table's order is not known here), the first for the longer.
    for sel in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
        byte=$(printf '\\%03o' "$sel")
        for f in $files; do
            { printf "$byte"; printf '12345%s' "$rs"; cat "$f"; } > "$out/fuzz_readers/$name-$sel-$(basename "$f")"
            for g in $files; do
                { printf "$byte"; printf '12345%s' "$rs"; cat "$f"; printf '%s' "$rs"; cat "$g"; } \
                    > "$out/fuzz_readers/$name-$sel-$(basename "$f")-$(basename "$g")"
                [ "$sel" = 0 ] || continue
                for h in $files; do
                    { printf '\000'; printf '12345%s' "$rs"; cat "$f"; printf '%s' "$rs"; cat "$g"; printf '%s' "$rs"; cat "$h"; } \
                        > "$out/fuzz_readers/$name-0-$(basename "$f")-$(basename "$g")-$(basename "$h")"
                done
            done
        done
    done
done
echo "seeds from $n fixture files in $out"
