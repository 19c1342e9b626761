#!/usr/bin/env bash
# check-layers.sh on small trees: each case adds one include to a tree that keeps the layers, and the
# check must pass or fail as the case says. Usage: check_layers_test.sh REPOSITORY
set -u
repo=$1
check="$repo/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case name | file | the line added | expected exit status (0 passes, 1 fails)
cases=(
  'core includes graphics|src/core/Math.cpp|#include "graphics/Display.h"|1'
  'core includes the shell|src/core/Math.cpp|#include "app/Shell.h"|1'
  'graphics includes the match world|src/graphics/Display.cpp|#include "world/Camera.h"|1'
  'graphics includes the scene pass header|src/graphics/Display.cpp|#include "graphics/ScenePass.h"|1'
  'the scene pass includes the camera|src/graphics/ScenePass.cpp|#include "world/Camera.h"|0'
  'the scene pass includes the HUD surfaces|src/graphics/ScenePass.cpp|#include "ui/HudSurfaces.h"|1'
  'the draw list reads its model|src/graphics/ModComp.cpp|#include "world/Model.h"|0'
  'the draw list includes the scene manager|src/graphics/ModComp.cpp|#include "world/Sceneman.h"|1'
  'the world includes the front end|src/world/Clock.cpp|#include "ui/FrontEnd.h"|1'
  'the world includes the processes|src/world/Clock.cpp|#include "processes/Process.h"|0'
  'input includes the shell|src/input/Keys.cpp|#include "app/Shell.h"|1'
  'the front end includes the world|src/ui/Page.cpp|#include "world/Sceneman.h"|0'
  'the shell includes everything|src/app/Shell.cpp|#include "ui/Page.h"|0'
  'a folder of no layer|src/world/Clock.cpp|#include "tools/arena_scene.h"|1'
  'a POSIX header in the world|src/world/Clock.cpp|#include <unistd.h>|1'
  'SDL in a tool|tools/gen.cpp|#include <SDL2/SDL.h>|1'
  'SDL in the platform|src/platform/sdl.cpp|#include <SDL2/SDL.h>|0'
  'a tool includes the shell|tools/gen.cpp|#include "app/Shell.h"|0'
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file line expected <<<"$entry"
  tree="$work/tree"
  rm -rf "$tree"
  for f in src/platform/sdl.cpp src/core/Math.cpp src/graphics/Display.cpp src/graphics/ScenePass.cpp \
           src/graphics/ModComp.cpp src/world/Clock.cpp src/input/Keys.cpp src/ui/Page.cpp src/app/Shell.cpp \
           tools/gen.cpp; do
    mkdir -p "$tree/$(dirname "$f")"
    printf '#include "platform/win32.h"\n' >"$tree/$f"
  done
  printf '%s\n' "$line" >>"$tree/$file"
  "$check" "$tree" >"$work/out" 2>&1
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $name: exit $status, expected $expected"
    cat "$work/out"
    failed=1
  fi
done

# The repository itself keeps the layers.
if ! "$check" "$repo" >"$work/out" 2>&1; then
  echo "FAIL: the repository breaks the layers"
  cat "$work/out"
  failed=1
fi
exit "$failed"
