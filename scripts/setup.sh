#!/usr/bin/env bash
# Installs the Debian packages Velkaro needs to build, run and test.
# Runs apt-get only when something is missing; uses sudo when not root.
set -euo pipefail

# clang, its sanitizer and libFuzzer runtimes (libclang-rt-dev) and llvm (the
# symbolizer for readable reports) build and run the fuzz targets. dbus-daemon
# runs the private bus of the power-off tests. The Tango icon theme gives the
# toolbar and menus their icons wherever the desktop's theme lacks one, and
# the Qt SVG plugins draw the themes' scalable icons.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev qt6-base-dev
          fonts-nanum vsftpd clang libclang-rt-dev llvm dbus-daemon
          tango-icon-theme libqt6svg6 "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
