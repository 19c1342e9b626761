#!/usr/bin/env bash
# Sets up, builds and starts Zentrik. With no display it plays headless for a fixed number
# of frames and leaves the screenshots in build/shots/.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${ZENTRIK_PLATFORM:-sdl}" = sdl ]; then
  exec build/zentrik "$@"
fi
rm -rf build/shots
ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=${ZENTRIK_FRAMES:-90} ZENTRIK_SHOTS=build/shots:${ZENTRIK_SHOT_EVERY:-30} \
  build/zentrik "$@"
echo "No display: ran headless; screenshots are in $(pwd)/build/shots/"
