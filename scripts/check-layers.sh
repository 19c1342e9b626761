#!/usr/bin/env bash
# Checks the include layers of src/ and the platform rule over src/ and tools/.
#
# Layers, bottom up; a folder includes only its own layer and the layers below it:
#   1 platform, resources   2 core   3 graphics, sound   4 world, processes, ai, input, net   5 ui   6 app
# The one exception: the files that draw the scene, the scene pass (graphics/ScenePass.cpp, built with
# the match world) and the components' draw list (graphics/ModComp.cpp, which reads its owner model's
# fields only), may include the camera's, the models' and the scene manager's headers from world/.
# graphics/ScenePass.h itself counts as the match world's: nothing else in graphics/ includes it. Nothing outside src/platform/ includes SDL, ENet, ImGui or a
# POSIX header. tools/ and tests/ may include every layer.
# Usage: scripts/check-layers.sh [ROOT]   (default: the repository this script is in)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

layer_of() {
  case "$1" in
    platform | resources) echo 1 ;;
    core) echo 2 ;;
    graphics/ScenePass.h) echo 4 ;;
    graphics | sound) echo 3 ;;
    world | processes | ai | input | net) echo 4 ;;
    ui) echo 5 ;;
    app) echo 6 ;;
    *) echo "" ;;
  esac
}

# The headers above its layer that a file of the exception may include.
exception_headers() {
  case "$1" in
    graphics/ScenePass.cpp) echo " graphics/ScenePass.h world/Camera.h world/Model.h world/Sceneman.h " ;;
    graphics/ModComp.cpp) echo " world/Camera.h world/Model.h " ;;
    *) echo "" ;;
  esac
}

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

[ -d "$root/src" ] || { echo "no src/ under $root" >&2; exit 2; }

# The layers table.
while IFS= read -r file; do
  rel=${file#"$root/src/"}
  folder=${rel%%/*}
  [ "$folder" = "$rel" ] && { fail "src/$rel: a source file outside the layer folders"; continue; }
  own=$(layer_of "$folder")
  [ -n "$own" ] || { fail "src/$rel: folder $folder/ is not in the layers table"; continue; }
  while IFS= read -r line; do
    number=${line%%:*}
    target=$(printf '%s\n' "${line#*:}" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/')
    case "$target" in
      */*) ;;
      *) continue ;;  # a header beside the file
    esac
    tfolder=${target%%/*}
    theirs=$(layer_of "$target")
    [ -n "$theirs" ] || theirs=$(layer_of "$tfolder")
    if [ -z "$theirs" ]; then
      fail "src/$rel:$number: includes \"$target\", which is in no layer"
    elif [ "$theirs" -gt "$own" ]; then
      case "$(exception_headers "$rel")" in *" $target "*) continue ;; esac
      fail "src/$rel:$number: $folder/ (layer $own) includes \"$target\" (layer $theirs)"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find "$root/src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# The platform rule.
pat='#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|enet/|imgui|unistd\.h|fcntl\.h|sys/|pthread\.h|dirent\.h|dlfcn\.h|png\.h|poll\.h|signal\.h|termios\.h|netinet/|arpa/)'
while IFS= read -r hit; do
  [ -n "$hit" ] && fail "${hit#"$root/"}: a platform header outside src/platform/"
done < <(grep -rnE "$pat" "$root/src" "$root/tools" --include='*.cpp' --include='*.h' 2>/dev/null |
         grep -v "^$root/src/platform/")

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) break the layers"
  exit 1
fi
echo "check-layers: every include keeps to its layer"
