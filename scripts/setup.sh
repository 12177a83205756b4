#!/usr/bin/env bash
# Installs, only when missing, every Debian package that building, running and testing
# Corvane needs. Safe to run again and again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-image-formats-plugins qt6-qpa-plugins
  libsqlcipher-dev sqlcipher
  libfreexl-dev libzip-dev libpugixml-dev libexpat1-dev libxlsxwriter-dev zlib1g-dev libisal-dev
  python3-xlwt python3-openpyxl python3-ezdxf python3-matplotlib
  fonts-noto-cjk
  libgtest-dev googletest libbenchmark-dev
  qt6-translations-l10n
  xvfb xauth xdg-utils
  poppler-utils
  qt6-svg-dev
  desktop-file-utils appstream shared-mime-info dpkg-dev file libfile-mimeinfo-perl
  clang libclang-rt-dev libfuzzer-14-dev
  util-linux
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
