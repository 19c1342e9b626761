#!/usr/bin/env bash
# Configures and builds build/ (the game, its data, tools, tests and benchmarks).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
