#!/bin/sh
# Writes the seed corpora of every fuzz target into OUT/<target>/, from the
# committed seeds (seeds/<target>/) and the reader tests' page files:
#
#   make-seeds.sh OUT
#
# The reader target's seeds are the page files of each reader put together
# as its input wants them: the reader by site key ("qq/1"), an owner, then
# one page, or two: the folder's first page and another, or two pages that
# follow each other in name order. The readers of each page folder are listed
# below by site key and sub-kind, so a seed keeps naming its reader however
# the sites are ordered.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../tests/sites/fixtures
out=$1
rs=$(printf '\036')

# The readers a page folder's files are pages of; "key/cut" is the site's
# owner cutting, "-2" the pair that serves every other sub-kind.
readers_of() {
    case $1 in
        qzone) echo "qq/0 qq/cut" ;;
        qq_group) echo "qq/1" ;;
        baidu) echo "baidu baidu/cut" ;;
        netease) echo "netease/-2 netease/1 netease/cut" ;;
        renren) echo "renren/0 renren/cut" ;;
        renren_zhan) echo "renren/10" ;;
        sina) echo "sina/0 sina/1 sina/cut" ;;
        weibo) echo "sina/2" ;;
        site56) echo "56 56/cut" ;;
        poco) echo "poco/0 poco/1 poco/cut" ;;
        yupoo) echo "yupoo yupoo/cut" ;;
        site51) echo "51 51/cut" ;;
        zol) echo "zol zol/cut" ;;
        pchome) echo "pchome pchome/cut" ;;
        taobao) echo "taobao taobao/cut" ;;
        moko) echo "moko moko/cut" ;;
        babytree) echo "babytree/0 babytree/-2 babytree/cut" ;;
        *) echo "" ;;
    esac
}

for target in fuzz_text fuzz_codepage fuzz_inflate fuzz_settings fuzz_cookies fuzz_http fuzz_readers; do
    rm -rf "${out:?}/$target"
    mkdir -p "$out/$target"
    if [ -d "$here/seeds/$target" ]; then
        cp "$here/seeds/$target"/* "$out/$target/" 2>/dev/null || true
    fi
done

n=0
for site in "$fixtures"/*/; do
    [ -d "$site" ] || continue
    name=$(basename "$site")
    # Pages only: not the expected albums and requests kept beside them.
    files=$(find "$site" -maxdepth 1 -type f ! -name '*.expected' ! -name '*.requests' | LC_ALL=C sort)
    readers=$(readers_of "$name")
    if [ -z "$readers" ]; then
        echo "make-seeds.sh: no readers listed for the page folder $name" >&2
        exit 1
    fi
    for f in $files; do
        n=$((n + 1))
        base=$name-$(basename "$f")
        # Page text for the toolkit and the code pages; packed for inflating.
        cp "$f" "$out/fuzz_text/$base"
        cp "$f" "$out/fuzz_codepage/$base"
        { printf '\377'; gzip -9nc "$f"; } > "$out/fuzz_inflate/$base.gz"
    done
    first=$(printf '%s\n' $files | head -n 1)
    for reader in $readers; do
        tag=$(printf '%s' "$reader" | tr '/' '_')
        previous=""
        for f in $files; do
            { printf '%s%s12345%s' "$reader" "$rs" "$rs"; cat "$f"; } > "$out/fuzz_readers/$tag-$(basename "$f")"
            case $reader in */cut) continue ;; esac
            # Two pages: the folder's first page before each other one, and
            # each page after the one before it (page 1, then page 2).
            for g in $first $previous; do
                [ "$g" != "$f" ] || continue
                { printf '%s%s12345%s' "$reader" "$rs" "$rs"; cat "$g"; printf '%s' "$rs"; cat "$f"; } \
                    > "$out/fuzz_readers/$tag-$(basename "$g")-$(basename "$f")"
            done
            previous=$f
        done
    done
done
echo "seeds from $n page files in $out"
