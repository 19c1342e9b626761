#!/usr/bin/env bash
# Builds everything and runs every test. The sdl-backend tests run in a virtual X display (xvfb-run),
# so they run even on a machine without one.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
display=
command -v xvfb-run >/dev/null && display="xvfb-run -a"
$display ctest --test-dir build --output-on-failure -j"$(nproc)"
