#!/bin/bash
# Builds nimbrel.exe and runs it under Wine in a 1024x768 virtual desktop (with taskbar and
# notification area) on your display, or on a virtual X server when there is none.
# Wine prefix: $WINEPREFIX, default ~/.nimbrel-wine (created once). The program runs from
# build/run/, where it writes its Language folder.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/wine_lib.sh
ROOT=$PWD

bash scripts/setup.sh || exit 1
bash scripts/build.sh win32 dist || echo "run: some targets failed to build; trying the program anyway"
EXE=${NIMBREL_EXE:-build/win32/src/nimbrel.exe}
if [ ! -f "$EXE" ]; then
  echo "run: $EXE was not built; see build/artifacts/logs/build-win32-nimbrel.log" >&2
  exit 1
fi
mkdir -p build/run
cp "$EXE" build/run/nimbrel.exe
[ -f build/help/help.chm ] && cp build/help/help.chm build/run/

export WINEPREFIX=${WINEPREFIX:-$HOME/.nimbrel-wine} WINEDEBUG=${WINEDEBUG:--all}
XVFB_PID=''
cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'echo; echo "run: stopping"; exit 130' INT TERM

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  start_xvfb || { echo "run: Xvfb did not start" >&2; exit 1; }
  echo "run: no usable display${SUDO_USER:+ (sudo drops DISPLAY; keep it with: sudo --preserve-env=DISPLAY,XAUTHORITY $0)}"
  echo "run: Nimbrel runs on the virtual X server $DISPLAY; look at it with:"
  echo "       import -window root -display $DISPLAY nimbrel.png"
  echo "run: press Ctrl+C to end it"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: creating the Wine prefix $WINEPREFIX (once, about 20 s)"
  make_prefix || { echo "run: wineboot failed" >&2; exit 1; }
fi
add_fonts  # also for a prefix made before the fonts were added

echo "run: starting $ROOT/build/run/nimbrel.exe"
(cd build/run && wine explorer /desktop=Nimbrel,1024x768 nimbrel.exe)
# explorer hands the program to the desktop; the prefix's server ends when the last program does.
wineserver -w
echo "run: Nimbrel ended"
