#!/usr/bin/env bash
# Installs the Debian 12 packages Zentrik builds and runs with (as root, or through sudo).
set -eu
pkgs="g++ pkg-config cmake ninja-build libsdl2-dev libsdl2-ttf-dev fonts-liberation libenet-dev
libimgui-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb"
missing=
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
