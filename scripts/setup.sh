#!/bin/bash
# Installs everything Nimbrel needs to build, run and test on Debian 12.
# Idempotent: installs only what is missing, touches apt only when it must.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  # native build, unit tests and benchmarks
  cmake g++ make git googletest libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes, llvm-symbolizer for reports
  clang libclang-rt-14-dev llvm
  # cross build of nimbrel.exe
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix mingw-w64-i686-dev
  # a 64-bit helper program for the end-to-end tests of a 32-bit program on 64-bit Windows
  g++-mingw-w64-x86-64-posix
  # running it: Wine (32-bit), a virtual X server and the tools that look at it
  wine wine32:i386 wine64 xvfb xauth xdotool x11-utils imagemagick procps
  # help.chm (chmcmd), the portable package and the setup program
  fp-utils zip nsis
  # end-to-end tests; Chinese and Japanese letters for the translations' windows
  python3 python3-pytest fonts-droid-fallback
)

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ "$need_i386" = 0 ] && [ "${#missing[@]}" = 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  [ "$need_i386" = 1 ] && missing+=("(the i386 architecture)")
  echo "setup: not root, and these are missing: ${missing[*]}" >&2
  echo "setup: run as root to install them: sudo $0" >&2
  exit 1
fi

if [ "$need_i386" = 1 ]; then
  echo "setup: adding the i386 architecture (for wine32)"
  dpkg --add-architecture i386
fi
echo "setup: installing: ${missing[*]}"
apt-get update -q
apt-get install -y -q "${missing[@]}"
echo "setup: done"
