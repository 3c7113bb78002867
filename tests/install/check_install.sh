#!/bin/sh
# Installs the build into a temporary DESTDIR and checks what lands there:
# exactly the files an installed Kestrel needs, programs that start, a
# desktop entry and metainfo that validate and agree with each other, man
# pages made from --help, and a bash completion that completes.
#
#   check_install.sh BUILD_DIR WITH_MAN_PAGES(0|1)
set -eu

build=$1
with_man=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
id=org.example.kestrel

# Exactly these files: nothing of the tests, the stand-in site or the
# build's helper programs.
expected="bin/kestrel
bin/kestrel-cli
share/applications/$id.desktop
share/bash-completion/completions/kestrel-cli
share/doc/kestrel/copyright
share/metainfo/$id.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    expected="$expected
share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected="$expected
share/icons/hicolor/scalable/apps/$id.svg"
if [ "$with_man" = 1 ]; then
    expected="$expected
share/man/man1/kestrel-cli.1.gz
share/man/man1/kestrel.1.gz
share/man/zh_CN/man1/kestrel-cli.1.gz
share/man/zh_CN/man1/kestrel.1.gz
share/man/zh_TW/man1/kestrel-cli.1.gz
share/man/zh_TW/man1/kestrel.1.gz"
fi
actual=$(cd "$usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
expected=$(printf '%s\n' "$expected" | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(printf '%s\n' "$expected" > "$root/want"; printf '%s\n' "$actual" > "$root/got"; diff "$root/want" "$root/got")"
[ ! -e "$root/usr/bin/kestrel-demo-site" ] || fail "the stand-in site was installed"

# The programs start from where they were installed, and both name the
# one version the metainfo's release carries.
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$usr/share/metainfo/$id.metainfo.xml")
[ -n "$release" ] || fail "the metainfo names no release"
for program in kestrel kestrel-cli; do
    out=$(QT_QPA_PLATFORM=offscreen "$usr/bin/$program" --lang en --help 2>/dev/null) || fail "$program --help failed"
    case $out in *Usage:*) ;; *) fail "$program --help printed no usage" ;; esac
    # The translations travel inside the programs.
    out=$(QT_QPA_PLATFORM=offscreen "$usr/bin/$program" --lang zh_TW --help 2>/dev/null) || fail "$program --help failed"
    case $out in *整本下載網路相簿*) ;; *) fail "$program --lang zh_TW --help is not in Traditional Chinese" ;; esac
    version=$(QT_QPA_PLATFORM=offscreen "$usr/bin/$program" --version 2>/dev/null) || fail "$program --version failed"
    [ "$version" = "$program $release" ] || fail "$program --version says '$version', the metainfo '$release'"
done
grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/$id.metainfo.xml" || fail "no MIT licence"
grep -q '^License: Expat' "$usr/share/doc/kestrel/copyright" || fail "the copyright file names no licence"

# Desktop entry: valid (hints allowed), its program installed, its icon found
# in every size.
desktop=$usr/share/applications/$id.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
if printf '%s\n' "$report" | grep -E ': (error|warning):' >/dev/null; then
    fail "desktop-file-validate: $report"
fi
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "kestrel %u" ] || fail "Exec is '$exec_line'"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 128 256; do
    file=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$file" ] || fail "no ${size}px icon named $icon"
    # Drawn at its size: a PNG's width and height are bytes 17 to 24.
    dims=$(od -An -tu1 -j16 -N8 "$file" | tr -s ' ' | sed 's/^ //')
    [ "$dims" = "0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
        fail "the ${size}px icon is $dims"
done
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable icon named $icon"
# Each text a menu shows, in English (the plain key) and in both Chinese
# scripts; Traditional Chinese is its own text, not the Simplified one.
for key in Name GenericName Comment Keywords; do
    english=$(sed -n "s/^$key=//p" "$desktop")
    simplified=$(sed -n "s/^$key\[zh_CN\]=//p" "$desktop")
    traditional=$(sed -n "s/^$key\[zh_TW\]=//p" "$desktop")
    [ -n "$english" ] && [ -n "$simplified" ] && [ -n "$traditional" ] ||
        fail "the desktop entry's $key lacks a language: '$english' '$simplified' '$traditional'"
    [ "$simplified" != "$english" ] && [ "$traditional" != "$simplified" ] ||
        fail "the desktop entry's $key is not translated: '$english' '$simplified' '$traditional'"
done
# One main category, so that menus list Kestrel once.
categories=$(sed -n 's/^Categories=//p' "$desktop")
main=0
for category in $(printf '%s' "$categories" | tr ';' ' '); do
    case $category in
        AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility)
            main=$((main + 1)) ;;
    esac
done
[ "$main" = 1 ] || fail "Categories '$categories' name $main main categories"
grep -q '^Categories=Network;' "$desktop" || fail "not in Network"
# No placeholder addresses: a field without a real address is left out.
if grep -rIl 'example\.\(org\|com\|net\)' "$usr" >/dev/null; then
    fail "placeholder address in $(grep -rIl 'example\.\(org\|com\|net\)' "$usr")"
fi

# Metainfo: valid without the network, and its launchable is the installed
# desktop entry (validate-tree looks for it).
appstreamcli validate --no-net --strict "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "$(appstreamcli validate --no-net --strict "$usr/share/metainfo/$id.metainfo.xml")"
appstreamcli validate-tree --no-net --strict "$usr" >/dev/null ||
    fail "$(appstreamcli validate-tree --no-net --strict "$usr")"
# Its name, summary and description in English and both Chinese scripts.
metainfo=$usr/share/metainfo/$id.metainfo.xml
for tag in name summary; do
    english=$(sed -n "s|^ *<$tag>\(.*\)</$tag>|\1|p" "$metainfo")
    simplified=$(sed -n "s|^ *<$tag xml:lang=\"zh-CN\">\(.*\)</$tag>|\1|p" "$metainfo")
    traditional=$(sed -n "s|^ *<$tag xml:lang=\"zh-TW\">\(.*\)</$tag>|\1|p" "$metainfo")
    [ -n "$english" ] && [ -n "$simplified" ] && [ -n "$traditional" ] &&
        [ "$simplified" != "$english" ] && [ "$traditional" != "$simplified" ] ||
        fail "the metainfo's $tag is not in all three languages: '$english' '$simplified' '$traditional'"
done
for lang in zh-CN zh-TW; do
    [ "$(grep -c "<p xml:lang=\"$lang\">" "$metainfo")" = "$(grep -c '<p>' "$metainfo")" ] ||
        fail "the metainfo's description is not whole in $lang"
done

# Man pages: made from --help, so they name the options.
if [ "$with_man" = 1 ]; then
    page=$(gzip -dc "$usr/share/man/man1/kestrel-cli.1.gz")
    case $page in *'.TH KESTREL-CLI'*) ;; *) fail "kestrel-cli.1 has no title" ;; esac
    case $page in *'\-\-site'*) ;; *) fail "kestrel-cli.1 does not name --site" ;; esac
    gzip -t "$usr/share/man/man1/kestrel.1.gz" || fail "kestrel.1.gz is broken"
    for program in kestrel kestrel-cli; do
        gzip -dc "$usr/share/man/man1/$program.1.gz" | grep -q "^\.TH .*\"$program $release\"" ||
            fail "$program.1 does not carry version $release"
    done
    # Each page reads back as UTF-8 text in its language: no question marks
    # for what could not be encoded, no build folder in its synopsis.
    for page in man1/kestrel man1/kestrel-cli zh_CN/man1/kestrel zh_CN/man1/kestrel-cli \
                zh_TW/man1/kestrel zh_TW/man1/kestrel-cli; do
        text=$(gzip -dc "$usr/share/man/$page.1.gz" | iconv -f UTF-8 -t UTF-8) ||
            fail "$page.1 is not UTF-8 text"
        case $text in *'???'*) fail "$page.1 holds question marks" ;; esac
        case $text in *"$build"*|*/src/gui/*|*/src/cli/*) fail "$page.1 names the build folder" ;; esac
    done
    gzip -dc "$usr/share/man/zh_CN/man1/kestrel.1.gz" | grep -q '整本下载网络相册' || fail "zh_CN/kestrel.1 is not in Simplified Chinese"
    gzip -dc "$usr/share/man/zh_TW/man1/kestrel.1.gz" | grep -q '整本下載網路相簿' || fail "zh_TW/kestrel.1 is not in Traditional Chinese"
    gzip -dc "$usr/share/man/zh_CN/man1/kestrel-cli.1.gz" | grep -q '选项' || fail "zh_CN/kestrel-cli.1 has not the program's Chinese help"
fi

# Completion (sorted): options, site names after --site (also in "--site=" form),
# folders after a folder option.
mkdir "$root/albums" "$root/another"
complete_words() {
    (cd "$root" && bash -c '
        . "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
        _kestrel_cli
        ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"' sh "$usr/share/bash-completion/completions/kestrel-cli" "$@" |
        LC_ALL=C sort | tr '\n' ' ')
}
check_completion() {
    want=$1; shift
    got=$(complete_words "$@")
    [ "$got" = "$want" ] || fail "completing '$*' gave '$got', want '$want'"
}
check_completion "--site " kestrel-cli --si
check_completion "--albums " kestrel-cli --alb
check_completion "babytree baidu " kestrel-cli --site ba
check_completion "babytree baidu " kestrel-cli --site = ba
check_completion "--site=qq " kestrel-cli --site=q
check_completion "albums another " kestrel-cli --save a
check_completion "" kestrel-cli 123
echo "install tree OK"
