#!/bin/bash
# Configures and builds Nimbrel. With no arguments it builds everything:
#   native  build/native  Debug, AddressSanitizer + UndefinedBehaviorSanitizer: nimbrel_tests
#   tsan    build/tsan    ThreadSanitizer: nimbrel_tests
#   bench   build/bench   Release: nimbrel_bench (when there are benchmarks)
#   win32   build/win32   i686 mingw-w64 Release: nimbrel.exe, the Wine test suite, the e2e
#                         driver and stand-in window, the whole-program timing tool and the
#                         engine throughput tool and the process list fill tool
#   fuzz    build/fuzz    clang, libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer: the
#                         fuzz targets of tests/fuzz (scripts/fuzz.sh runs them)
#   dist    build/dist    help.chm, the portable package nimbrel.zip and the setup program
#                         nimbrel-setup.exe (with its plugin UILanguage.dll)
#   demo    build/win32   only when asked: the framework's demo form (scripts/demo.sh)
# A failed target does not stop the others; the exit code is non-zero when any failed.
# Logs: build/artifacts/logs/build-*.log.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}
LOGS=$ROOT/build/artifacts/logs
mkdir -p "$LOGS"

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(native tsan fuzz bench win32 dist)
failed=()

note() { echo "build: $*"; }

# configure <dir> <log> <cmake args...>
configure() {
  local dir=$1 log=$2
  shift 2
  if ! cmake -S "$ROOT" -B "$dir" "$@" >"$log" 2>&1; then
    note "configuring $dir failed ($log):"
    grep -A 6 'CMake Error' "$log" | head -n 30
    return 1
  fi
}

has_target() { cmake --build "$1" --target help 2>/dev/null | grep -E "^\.\.\. $2( |$)" >/dev/null; }

# build_targets <dir> <name> <required targets...> [-- optional targets...]
build_targets() {
  local dir=$1 name=$2 optional=0 t
  shift 2
  for t in "$@"; do
    if [ "$t" = "--" ]; then optional=1; continue; fi
    if ! has_target "$dir" "$t"; then
      if [ $optional = 1 ]; then
        note "$name: no target $t (nothing to build yet)"
      else
        note "$name: no target $t"
        failed+=("$name:$t")
      fi
      continue
    fi
    local log=$LOGS/build-$name-$t.log
    note "$name: building $t"
    if ! cmake --build "$dir" --target "$t" -j"$JOBS" >"$log" 2>&1; then
      note "$name: $t FAILED; its first errors ($log):"
      grep -E 'error|Error|undefined reference' "$log" | head -n 25
      failed+=("$name:$t")
    fi
  done
}

build_native() {
  configure build/native "$LOGS/configure-native.log" -DCMAKE_BUILD_TYPE=Debug \
    -DNIMBREL_SANITIZE=address,undefined || { failed+=(native:configure); return; }
  build_targets build/native native nimbrel_tests
}

build_tsan() {
  configure build/tsan "$LOGS/configure-tsan.log" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNIMBREL_SANITIZE=thread || { failed+=(tsan:configure); return; }
  build_targets build/tsan tsan nimbrel_tests
}

build_fuzz() {
  CC=clang CXX=clang++ configure build/fuzz "$LOGS/configure-fuzz.log" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNIMBREL_FUZZ=ON || { failed+=(fuzz:configure); return; }
  build_targets build/fuzz fuzz nimbrel_fuzz
}

build_bench() {
  configure build/bench "$LOGS/configure-bench.log" -DCMAKE_BUILD_TYPE=Release || { failed+=(bench:configure); return; }
  build_targets build/bench bench -- nimbrel_bench
}

configure_win32() {
  configure build/win32 "$LOGS/configure-win32.log" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release
}

# The framework's demo form (scripts/demo.sh), not part of "everything".
build_demo() {
  configure_win32 || { failed+=(demo:configure); return; }
  build_targets build/win32 demo nimbrel_framework_demo
}

build_win32() {
  configure_win32 || { failed+=(win32:configure); return; }
  build_targets build/win32 win32 nimbrel nimbrel_win32_tests nimbrel_driver nimbrel_fixture nimbrel_wine_bench \
    nimbrel_plain_window nimbrel_engine_bench nimbrel_fill_bench nimbrel_helper64
}

# help.chm from src/resources/help, then the zip: nimbrel.exe, help.chm, Language\English.lng and
# the translations of src/resources/languages.
build_dist() {
  local help=build/help exe=build/win32/src/nimbrel.exe
  rm -rf "$help" && mkdir -p "$help" && cp src/resources/help/* "$help/"
  if (cd "$help" && chmcmd help.hhp) >"$LOGS/build-help.log" 2>&1 && [ -s "$help/help.chm" ]; then
    note "dist: help.chm built"
    [ -d build/win32/src ] && cp "$help/help.chm" build/win32/src/help.chm
  else
    note "dist: help.chm FAILED ($LOGS/build-help.log)"
    tail -n 20 "$LOGS/build-help.log"
    failed+=(dist:help.chm)
  fi
  if [ ! -f "$exe" ]; then
    note "dist: no $exe, no package"
    failed+=(dist:nimbrel.zip)
    return
  fi
  local stage=build/dist/nimbrel
  rm -rf build/dist && mkdir -p "$stage/Language"
  cp "$exe" "$stage/"
  [ -f "$help/help.chm" ] && cp "$help/help.chm" "$stage/"
  cp src/resources/english.lng "$stage/Language/English.lng"
  cp src/resources/languages/*.lng "$stage/Language/"
  if (cd "$stage" && zip -q -X -r ../nimbrel.zip .); then
    note "dist: build/dist/nimbrel.zip"
  else
    failed+=(dist:nimbrel.zip)
  fi
  # The version's one place is the project() line of CMakeLists.txt.
  local version plugins=build/dist/plugins
  version=$(sed -nE 's/^project\(Nimbrel VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
  # The setup's own plugin: the language of the user's Windows (installer/ui_language.c).
  mkdir -p "$plugins/x86-unicode"
  if ! i686-w64-mingw32-gcc -Os -s -shared -nostdlib -Wl,-e,_DllMain@12 -o "$plugins/x86-unicode/UILanguage.dll" \
    installer/ui_language.c -lkernel32 >"$LOGS/build-setup-plugin.log" 2>&1; then
    note "dist: UILanguage.dll FAILED ($LOGS/build-setup-plugin.log)"
    failed+=(dist:UILanguage.dll)
    return
  fi
  if makensis -V2 -WX -DVERSION="$version" -DSTAGE="$ROOT/$stage" -DPLUGINS="$ROOT/$plugins/x86-unicode" \
    -DOUTFILE="$ROOT/build/dist/nimbrel-setup.exe" installer/nimbrel.nsi >"$LOGS/build-setup.log" 2>&1; then
    note "dist: build/dist/nimbrel-setup.exe ($(stat -c %s build/dist/nimbrel-setup.exe) bytes, version $version)"
  else
    note "dist: nimbrel-setup.exe FAILED ($LOGS/build-setup.log)"
    tail -n 20 "$LOGS/build-setup.log"
    failed+=(dist:nimbrel-setup.exe)
  fi
}

for s in "${stages[@]}"; do
  case $s in
    native | tsan | fuzz | bench | win32 | dist | demo) "build_$s" ;;
    *) echo "usage: $0 [native] [tsan] [fuzz] [bench] [win32] [dist] [demo]" >&2; exit 2 ;;
  esac
done

if [ ${#failed[@]} -gt 0 ]; then
  note "FAILED: ${failed[*]}"
  exit 1
fi
note "ok (${stages[*]})"
