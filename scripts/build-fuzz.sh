#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ with clang and runs each for SECONDS (default 60).
# Usage: scripts/build-fuzz.sh [SECONDS] [TARGET...]   TARGET: e.g. bitmap_fuzz; default: every target.
# Each target starts from its seed corpus fuzz/corpus/<name>/ (bitmap/ for bitmap_fuzz), copied into
# its working corpus build-fuzz/corpus/fuzz_<target>/ first.
set -eu
cd "$(dirname "$0")/.."
secs=${1:-60}
[ $# -gt 0 ] && shift
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIK_FUZZ=ON >/dev/null
cmake --build build-fuzz
shopt -s nullglob
if [ $# -gt 0 ]; then
  targets=()
  for t in "$@"; do
    f="build-fuzz/fuzz/fuzz_${t#fuzz_}"
    [ -x "$f" ] || { echo "no fuzz target $f" >&2; exit 1; }
    targets+=("$f")
  done
else
  targets=(build-fuzz/fuzz/fuzz_*)
fi
for f in "${targets[@]}"; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds=${name#fuzz_}
  seeds="fuzz/corpus/${seeds%_fuzz}"
  mkdir -p "build-fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -R "$seeds/." "build-fuzz/corpus/$name/"
  echo "== $name for ${secs}s"
  ZENTRIK_PLATFORM=headless "$f" -max_total_time="$secs" "build-fuzz/corpus/$name"
done
