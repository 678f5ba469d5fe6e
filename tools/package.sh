#!/usr/bin/env bash
# Builds the Debian package out/package/tovane_<version>_amd64.deb (preset package), with the
# hardening flags a Debian package build uses. Install it with
#   sudo apt install ./out/package/tovane_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
# The flags reach CMake only when it configures afresh.
cmake --preset package --fresh >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -f out/package/tovane_*.deb
cpack --preset package >/dev/null
ls out/package/tovane_*.deb
