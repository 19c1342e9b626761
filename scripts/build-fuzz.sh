#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ with clang and runs each for SECONDS (default 60).
set -eu
cd "$(dirname "$0")/.."
secs=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIK_FUZZ=ON >/dev/null
cmake --build build-fuzz
shopt -s nullglob
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  mkdir -p "build-fuzz/corpus/$name"
  echo "== $name for ${secs}s"
  ZENTRIK_PLATFORM=headless "$f" -max_total_time="$secs" "build-fuzz/corpus/$name"
done
