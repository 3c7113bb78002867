#!/bin/sh
# Every include of the program's own headers names its folder, and each
# folder includes only from the layers below it:
#   gui, cli -> app -> sites, download -> web -> platform
# and only platform/ includes the system's own headers (POSIX there, the
# Windows API in its other half).
# Sites are known by their descriptors: the application layer names none,
# and only the site list (with the site kinds and host names) names them all.
#
#   layering_check.sh PROGRAM
#
# PROGRAM is the fuzz replay program, which names the site kinds as the
# code does (KESTREL_LIST_SITES).
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cd "$(dirname "$0")/../src"

sites=$(KESTREL_LIST_SITES=1 "$program" | cut -d' ' -f1 | paste -sd'|' -)
case $sites in
    *'|'*'|'*) ;;
    *) echo "layering_check.sh: $program named no sites"; exit 1 ;;
esac

LC_ALL=C awk -v sites="$sites" '
BEGIN {
    allowed["platform"] = " platform "
    allowed["web"] = " web platform "
    allowed["download"] = " download web platform "
    allowed["sites"] = " sites web platform "
    allowed["app"] = " app sites download web platform "
    allowed["cli"] = " cli app sites download web platform "
    allowed["gui"] = " gui app sites download web platform "
    word = "(^|[^A-Za-z0-9_\200-\377])(" sites ")([^A-Za-z0-9_\200-\377]|$)"
    # The files allowed to name many sites: kinds, list, host names.
    lists["sites/site_kind.h"] = lists["sites/site_list.cpp"] = lists["sites/site_hosts.h"] = 1
    status = 0
}
function finish(   n, s) {
    if (file == "" || (file in lists))
        return
    n = 0
    for (s in named) n++
    if (n >= 4) {
        print file ": names " n " sites; sites are listed only in sites/site_list.cpp"
        status = 1
    }
}
FNR == 1 {
    finish()
    split("", named)
    file = FILENAME
    dir = file; sub(/\/.*/, "", dir)
    reported = 0
}
/^#include <(unistd|fcntl|dirent|signal|poll|pthread|pwd|grp|termios|netdb|dlfcn|spawn|utime|sched|semaphore|windows|io)\.h>|^#include <(sys|arpa|netinet)\/|^#include <csignal>/ && dir != "platform" {
    print file ": system header outside platform/: " $0
    status = 1
}
/^#include "/ && (dir in allowed) {
    target = $0
    sub(/^#include "/, "", target); sub(/".*/, "", target)
    folder = target
    if (sub(/\/.*/, "", folder) == 0) {
        print file ": include without its folder: " target
        status = 1
    } else if (index(allowed[dir], " " folder " ") == 0) {
        print file ": " dir " may not include " target
        status = 1
    }
}
{
    line = $0
    while (match(line, word)) {
        hit = substr(line, RSTART, RLENGTH)
        gsub(/^[^A-Za-z0-9_\200-\377]|[^A-Za-z0-9_\200-\377]$/, "", hit)
        named[hit] = 1
        if (dir == "app") {
            print file ":" FNR ":" $0
            if (!reported)
                print file ": names a site; the site'"'"'s descriptor should say it"
            reported = 1
            status = 1
        }
        line = substr(line, RSTART + RLENGTH - 1)
    }
}
END {
    finish()
    exit status
}
' */*.h */*.cpp platform/*/*.cpp || exit 1
echo "layering ok"
