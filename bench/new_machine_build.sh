#!/bin/sh
# How long a fresh `make test` takes on a new machine, packages included,
# without touching this one: a Debian bookworm system is made in a folder
# (debootstrap) with the tools a new build machine comes with, the sources
# are cloned into it, and the packages step, the build and the tests run
# there under chroot with no compiler cache. Needs root and Debian's package
# mirror; takes some minutes. Not part of `make bench`.
#
#   bench/new_machine_build.sh [WORK_DIR] [REPOSITORY]
#
# WORK_DIR (default /var/tmp/kestrel-new-machine) keeps the made system as
# base.tar, so later runs start from it; each run starts from a fresh copy.
set -eu
work=${1:-/var/tmp/kestrel-new-machine}
repo=${2:-$(cd "$(dirname "$0")/.." && pwd)}
root=$work/root
# What a new build machine of ours has before anything is installed for
# Kestrel; clang-tidy brings clang++-14 with it.
tools="g++ gcc make cmake git ca-certificates libgtest-dev libgmock-dev googletest"
tools="$tools libbenchmark-dev clang-format clang-tidy cppcheck clangd bear gdb valgrind heaptrack python3 perl"

[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 2; }
mkdir -p "$work"

unmount() {
    for m in proc sys dev; do
        umount -R "$root/$m" 2>/dev/null || true
    done
}
trap unmount EXIT

mount_system() {
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sys "$root/sys"
}

if [ ! -f "$work/base.tar" ]; then
    command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$work/debootstrap.log"
    cp /etc/resolv.conf "$root/etc/"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        rm -f "$root/etc/apt/sources.list"
        cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
    fi
    mount_system
    # shellcheck disable=SC2086
    chroot "$root" sh -c "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends $tools >/dev/null 2>&1 && apt-get clean"
    unmount
    tar --one-file-system -C "$root" -cf "$work/base.tar" .
fi

unmount
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$work/base.tar"
mount_system
git clone -q "$repo" "$root/root/kestrel"
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb CCACHE_DISABLE=1 sh -c '
    cd /root/kestrel || exit 1
    t0=$(date +%s); ./scripts/install-deps.sh >/root/packages.log 2>&1 || exit 1
    t1=$(date +%s); make build >/root/build.log 2>&1 || exit 1
    t2=$(date +%s); make test >/root/test.log 2>&1; rc=$?
    t3=$(date +%s)
    echo "packages $((t1 - t0)) s, configure and build $((t2 - t1)) s, tests $((t3 - t2)) s:" \
         "fresh make test $((t3 - t0)) s"
    grep -E "tests passed|Errors while" /root/test.log
    exit $rc'
