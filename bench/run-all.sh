#!/bin/sh
# Runs every benchmark against the build in $1 (default: build).
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."
"$BUILD/bench/cut_walk_bench"
"$BUILD/bench/http_fetch_bench"
"$BUILD/bench/listing_bench"
"$BUILD/bench/big_page_bench"
"$BUILD/bench/compressed_picture_bench"
"$BUILD/bench/pace_bench"
[ -x "$BUILD/bench/cover_grid_bench" ] && "$BUILD/bench/cover_grid_bench"
./bench/album_bench.sh "$BUILD"
./bench/albums_bench.sh "$BUILD"
./bench/resume_bench.sh "$BUILD"
