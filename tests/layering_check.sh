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

# Sites are known by their descriptors: the application layer names none,
# and only the site list names them all. Site kinds by their enum names.
sites='QQ|Baidu|NetEase|Renren|Sina|Site56|Poco|Yupoo|Site51|Zol|PCHome|Taobao|Moko|Babytree'
for file in app/*.h app/*.cpp; do
    [ -f "$file" ] || continue
    if grep -nwE "$sites" "$file"; then
        echo "$file: names a site; the site's descriptor should say it"
        echo fail >> "$TMPFILE"
    fi
done
# A file that names four or more sites is a list of sites. The site kinds
# (site_kind.h), the site list and the host names are the allowed ones.
for file in */*.h */*.cpp; do
    case $file in
        sites/site_kind.h | sites/site_list.cpp | sites/site_hosts.h) continue ;;
    esac
    count=$(grep -owE "$sites" "$file" | sort -u | wc -l)
    if [ "$count" -ge 4 ]; then
        echo "$file: names $count sites; sites are listed only in sites/site_list.cpp"
        echo fail >> "$TMPFILE"
    fi
done

if [ -s "$TMPFILE" ]; then
    exit 1
fi
echo "layering ok"
