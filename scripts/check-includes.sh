#!/usr/bin/env bash
# Fails when a file outside src/platform/ includes SDL, ENet, ImGui or a POSIX header.
set -u
root=${1:-.}
pat='#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|enet/|imgui|unistd\.h|fcntl\.h|sys/|pthread\.h|dirent\.h|dlfcn\.h|png\.h|poll\.h|signal\.h|termios\.h|netinet/|arpa/)'
hits=$(grep -rnE "$pat" "$root/src" "$root/tools" --include='*.cpp' --include='*.h' 2>/dev/null | grep -v "^$root/src/platform/")
if [ -n "$hits" ]; then
  echo "platform headers used outside src/platform/:"
  echo "$hits"
  exit 1
fi
echo "platform headers stay in src/platform/"
