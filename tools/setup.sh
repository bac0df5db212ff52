#!/usr/bin/env bash
# Installs, idempotently and without prompts, everything this tree needs on Debian 12:
# native and mingw-w64 (posix) compilers, 64-bit Wine, Xvfb and the input/screenshot tools,
# the CJK font, the zh_CN.UTF-8 locale, the public data packages the builders read and NSIS
# (makensis) for the installers.
set -euo pipefail

packages=(
  build-essential cmake ninja-build git pkg-config python3
  clang libclang-rt-14-dev clang-format
  googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 wine xvfb xauth xdotool x11-utils imagemagick fonts-wqy-microhei fonts-dejavu-core socat locales
  unicode-data python3-jieba hershey-fonts-data nlohmann-json3-dev libfreetype-dev
  libzinnia-dev tegaki-zinnia-simplified-chinese
  nsis
)
# npm: Debian's package, unless a Node.js that brings its own npm is already there.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# 32-bit Wine would make /usr/bin/wine pick a loader that cannot run here.
if dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  echo "setup: wine32:i386 is installed; remove it (apt-get remove wine32:i386)" >&2
  exit 1
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
echo "setup: ok"
