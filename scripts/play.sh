#!/usr/bin/env bash
# Sets up, builds and starts Zentrik: only the game, the tools that make its data and the data (the
# tests and benchmarks are built by scripts/test.sh). With no display it plays headless for a fixed
# number of frames and leaves the screenshots in build/shots/.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zentrik zentrik_data
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${ZENTRIK_PLATFORM:-sdl}" = sdl ]; then
  exec build/zentrik "$@"
fi
rm -rf build/shots
ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=${ZENTRIK_FRAMES:-90} ZENTRIK_SHOTS=build/shots:${ZENTRIK_SHOT_EVERY:-30} \
  build/zentrik "$@"
echo "No display: ran headless; screenshots are in $(pwd)/build/shots/"
