#!/bin/bash
# Shows the framework's demo form (every windowed control kind, a sliding window, the tray
# icon with its balloon) under Wine for SECONDS (default 5) and saves a screenshot of the
# screen to build/artifacts/demo.png. Uses your display, or a virtual X server when there is
# none. Wine prefix: $WINEPREFIX, default ~/.nimbrel-wine (created once).
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/wine_lib.sh
SECONDS_SHOWN=${1:-5}

bash scripts/build.sh demo || exit 1
EXE=build/win32/tests/nimbrel_framework_demo.exe
export WINEPREFIX=${WINEPREFIX:-$HOME/.nimbrel-wine} WINEDEBUG=${WINEDEBUG:--all}
XVFB_PID=''
cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  start_xvfb || { echo "demo: Xvfb did not start" >&2; exit 1; }
fi
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  make_prefix || { echo "demo: wineboot failed" >&2; exit 1; }
fi
use_desktop NimbrelDemo 1024x768
mkdir -p build/artifacts
wine explorer /desktop=NimbrelDemo,1024x768 "$EXE" "$SECONDS_SHOWN" &
demo=$!
# The screenshot halfway, when the windows have long been painted.
sleep $(((SECONDS_SHOWN + 1) / 2 + 1))
import -window root build/artifacts/demo.png && echo "demo: screenshot build/artifacts/demo.png"
wait $demo
