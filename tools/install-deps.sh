#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12. Safe to run again.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libicu-dev
    libzip-dev libcli11-dev nlohmann-json3-dev
    libexpat1-dev libxlsxwriter-dev python3-openpyxl xlsx2csv
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-ipafont-gothic
    clang libclang-rt-14-dev
    hyperfine time jq
    strace
    help2man desktop-file-utils appstream lintian file fakeroot dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
