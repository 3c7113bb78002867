#!/bin/sh
# Writes the seed corpora of every fuzz target into OUT/<target>/, from the
# committed seeds (seeds/<target>/) and the reader tests' page files:
#
#   make-seeds.sh OUT FUZZ_READERS
#
# The reader target's seeds are the page files of each reader put together
# as its input wants them: the reader by its key ("qq/group"), an owner,
# then one page, or two: the folder's first page and another, or two pages
# that follow each other in name order. The reader target FUZZ_READERS (or
# the replay program) says which readers read each page folder; every
# folder must have readers, and every reader pages.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../tests/sites/fixtures
out=$1
readers_program=$2
rs=$(printf '\036')

# The page folders and the readers each folder's files are pages of, by
# reader key ("key/cut" is the site's owner cutting), as the reader target
# has them from the sites' descriptors.
folders=$(KESTREL_LIST_PAGE_FOLDERS=1 "$readers_program")
if [ -z "$folders" ]; then
    echo "make-seeds.sh: $readers_program listed no page folder" >&2
    exit 1
fi
readers_of() {
    printf '%s\n' "$folders" | while read -r folder keys; do
        if [ "$folder" = "$1" ]; then
            echo "$keys"
        fi
    done
}
for folder in $(printf '%s\n' "$folders" | cut -d' ' -f1); do
    if [ ! -d "$fixtures/$folder" ]; then
        echo "make-seeds.sh: the readers name the page folder $folder, which tests/sites/fixtures lacks" >&2
        exit 1
    fi
done

# The keys the reader target knows.
known=" $(KESTREL_LIST_READERS=1 "$readers_program" | tr '\n' ' ')"
if [ "$known" = " " ]; then
    echo "make-seeds.sh: $readers_program listed no reader" >&2
    exit 1
fi
seeded=" "

for target in fuzz_text fuzz_codepage fuzz_inflate fuzz_settings fuzz_cookies fuzz_http fuzz_readers; do
    rm -rf "${out:?}/$target"
    mkdir -p "$out/$target"
    if [ -d "$here/seeds/$target" ]; then
        cp "$here/seeds/$target"/* "$out/$target/" 2>/dev/null || true
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s' "$rs" > "$scratch/separator"
n=0
for site in "$fixtures"/*/; do
    [ -d "$site" ] || continue
    name=$(basename "$site")
    # Pages only: not the expected albums, requests and routes kept beside
    # them.
    files=$(find "$site" -maxdepth 1 -type f ! -name '*.expected' ! -name '*.requests' ! -name '*.routes' | LC_ALL=C sort)
    readers=$(readers_of "$name")
    if [ -z "$readers" ]; then
        echo "make-seeds.sh: no readers listed for the page folder $name" >&2
        exit 1
    fi
    for f in $files; do
        n=$((n + 1))
        base=$name-${f##*/}
        # Page text for the toolkit and the code pages; packed for inflating.
        cp "$f" "$out/fuzz_text/$base"
        cp "$f" "$out/fuzz_codepage/$base"
        { printf '\377'; gzip -9nc "$f"; } > "$out/fuzz_inflate/$base.gz"
    done
    first=$(printf '%s\n' $files | head -n 1)
    for reader in $readers; do
        case $known in
            *" $reader "*) ;;
            *) echo "make-seeds.sh: the page folder $name lists $reader, which names no reader" >&2; exit 1 ;;
        esac
        seeded="$seeded$reader "
        tag=$(printf '%s' "$reader" | tr '/' '_')
        # The reader and owner before the pages, and the separator between
        # two pages, as files: one cat a seed (this runs for every seed).
        head=$scratch/$tag
        printf '%s%s12345%s' "$reader" "$rs" "$rs" > "$head"
        previous=""
        for f in $files; do
            cat "$head" "$f" > "$out/fuzz_readers/$tag-${f##*/}"
            case $reader in */cut) continue ;; esac
            # Two pages: the folder's first page before each other one, and
            # each page after the one before it (page 1, then page 2).
            for g in $first $previous; do
                [ "$g" != "$f" ] || continue
                cat "$head" "$g" "$scratch/separator" "$f" > "$out/fuzz_readers/$tag-${g##*/}-${f##*/}"
            done
            previous=$f
        done
    done
done
for reader in $known; do
    case $seeded in
        *" $reader "*) ;;
        *) echo "make-seeds.sh: no page folder lists the reader $reader" >&2; exit 1 ;;
    esac
done
echo "seeds from $n page files in $out"
