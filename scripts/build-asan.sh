#!/usr/bin/env bash
# Builds build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests there, the
# sdl-backend ones in a virtual X display. SDL draws through its software renderer there: a GL driver
# that the process unloads at exit would leave its allocations unreachable and be reported as leaks.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTRIK_SANITIZE=ON -DZENTRIK_BENCH=OFF >/dev/null
cmake --build build-asan
display=
command -v xvfb-run >/dev/null && display="xvfb-run -a"
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$(pwd)/scripts/lsan-suppressions.txt" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  $display ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
