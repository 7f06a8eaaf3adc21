# Shared by the scripts that run Nimbrel under Wine: sourced, not run.

# start_xvfb: a virtual X server on the first free display; sets DISPLAY and XVFB_PID.
start_xvfb() {
  local n
  for n in $(seq 90 199); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"${1:-/dev/null}" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  [ -e /tmp/.X11-unix/X$n ]
}

# add_fonts: Wine's own TrueType fonts (Tahoma, Marlett for the caption buttons) into the
# prefix; Debian's Wine does not find them by itself. Windows draws Chinese and Japanese
# letters in a Tahoma text through the fonts its registry links to Tahoma (FontLink\SystemLink,
# there Microsoft YaHei, MS UI Gothic...); here Debian's Droid Sans Fallback is linked instead.
add_fonts() {
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
  local face link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for face in Tahoma "Tahoma Bold"; do
    wine reg add "$link" /v "$face" /t REG_MULTI_SZ /d 'DroidSansFallbackFull.ttf,Droid Sans Fallback' /f \
      >/dev/null 2>&1
  done
  return 0
}

# make_prefix [log]: a new Wine prefix at $WINEPREFIX, without the Mono and Gecko download
# prompts (nothing could answer them on a virtual display), with add_fonts.
make_prefix() {
  mkdir -p "$WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >"${1:-/dev/null}" 2>&1 || return 1
  wineserver -w
  add_fonts
  wineserver -w  # the links written to disk before anyone kills the server
}

# use_desktop NAME SIZE: every program of the prefix runs in one virtual desktop with taskbar.
use_desktop() {
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$1" /d "$2" /f >/dev/null 2>&1
}
