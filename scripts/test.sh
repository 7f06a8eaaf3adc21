#!/bin/bash
# Builds what the tests need (not the benchmarks) and runs every test:
#   0. the formatting check: clang-format over src/ tests/ bench/, counted as one test
#   1. the native unit suite under AddressSanitizer + UndefinedBehaviorSanitizer
#   2. the threaded cases under ThreadSanitizer (filter: TSAN_FILTER)
#      and a smoke run of each fuzz target (FUZZ_RUNS inputs each; scripts/fuzz.sh for long runs)
#   3. a fresh Wine prefix under an X server of our own
#   4. the platform contract suite against the real Windows API, under Wine
#   5. the end-to-end tests: the real exe in a Wine virtual desktop, driven from outside
# and closes with one line "N passed, N failed, N skipped" over all suites. Exits non-zero
# when anything failed or a stage could not run. Logs and screenshots: build/artifacts/.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/wine_lib.sh
ROOT=$PWD
ART=$ROOT/build/artifacts
LOGS=$ART/logs
TSAN_FILTER=${TSAN_FILTER:-'*Thread*:*Worker*:*Engine*'}
# The language target applies each input to the five windows of the whole program: it is far
# slower per input than the others.
FUZZ_RUNS=${FUZZ_RUNS:-20000} FUZZ_RUNS_LANGUAGE=${FUZZ_RUNS_LANGUAGE:-1000}
export PYTHONDONTWRITEBYTECODE=1

passed=0 failed=0 skipped=0
problems=() skips=()
started=$SECONDS

say() { echo "test: $*"; }
problem() { problems+=("$1"); failed=$((failed + 1)); say "PROBLEM: $1"; }

XVFB_PID='' PREFIX=''
cleanup() {
  if [ -n "$PREFIX" ]; then
    WINEPREFIX=$PREFIX wineserver -k >/dev/null 2>&1
    [ "${KEEP_PREFIX:-0}" = 1 ] || rm -rf "$PREFIX"
  fi
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# gtest_counts <xml>: "passed failed skipped" from a GoogleTest XML report.
gtest_counts() {
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
p = f = s = 0
for case in ET.parse(sys.argv[1]).iter("testcase"):
    if case.get("status") == "notrun":  # DISABLED_: not run, not counted (as gtest's own summary)
        continue
    if case.find("failure") is not None or case.find("error") is not None:
        f += 1
    elif case.find("skipped") is not None or case.get("result") == "skipped":
        s += 1
    else:
        p += 1
print(p, f, s)
for case in ET.parse(sys.argv[1]).iter("testcase"):
    if case.find("failure") is not None or case.find("error") is not None:
        print(f"  FAILED {case.get('classname')}.{case.get('name')}", file=sys.stderr)
PY
}

# skipped_cases <xml>: "name<TAB>reason" of each skipped case of a GoogleTest or JUnit report.
skipped_cases() {
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).iter("testcase"):
    skip = case.find("skipped")
    if skip is None and case.get("result") != "skipped":
        continue
    reason = (skip.get("message") or skip.text or "") if skip is not None else ""
    reason = " ".join(reason.split()) or "no reason given"
    print(f"{case.get('classname')}.{case.get('name')}\t{reason}")
PY
}

# note_skips <suite> <xml>: keeps each skip with its reason for the summary. A test skipped
# because a build product is missing (its reason says "not built") did not run although it
# should have: a problem.
note_skips() {
  local suite=$1 name reason
  [ -s "$2" ] || return 0
  while IFS=$'\t' read -r name reason; do
    skips+=("$suite: $name: $reason")
    case $reason in
      *"not built"*) problem "$suite: $name skipped, a build product is missing: $reason" ;;
    esac
  done < <(skipped_cases "$2")
}

# gtest <name> <log> <command...>: runs a GoogleTest binary and adds its counts, read from the
# XML report it writes (build/artifacts/gtest/<name>.xml). GTEST_XML_ARG: how the binary is to
# be told the path (a Windows binary under Wine needs the Z: form).
gtest() {
  local name=$1 log=$2
  shift 2
  local t0=$SECONDS xml=$ART/gtest/$name.xml
  mkdir -p "$ART/gtest"
  rm -f "$xml"
  local xml_arg=$xml
  [ "${GTEST_XML_WINE:-0}" = 1 ] && xml_arg="Z:${xml//\//\\}"
  say "$name: $*"
  "$@" --gtest_output="xml:$xml_arg" 2>&1 | tr -d '\r' >"$log"
  local rc=${PIPESTATUS[0]}
  local p='' f='' s='' counts
  if [ -s "$xml" ] && counts=$(gtest_counts "$xml"); then
    read -r p f s <<<"$counts"
  fi
  passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0})) skipped=$((skipped + ${s:-0}))
  say "$name: ${p:-0} passed, ${f:-0} failed, ${s:-0} skipped, exit $rc, $((SECONDS - t0)) s (log: $log)"
  if [ "$rc" != 0 ] && [ "${f:-0}" = 0 ]; then
    # A sanitizer report or a crash ends the binary before gtest can write its report.
    problem "$name ended with exit code $rc without a failed test (crash or sanitizer report; see $log)"
    grep -E 'ERROR: |SUMMARY: |runtime error|WARNING: ThreadSanitizer' "$log" | head -n 20
  elif [ -z "$p" ]; then
    problem "$name wrote no XML report $xml (see $log)"
  elif [ $((p + f + s)) = 0 ]; then
    # A filter that matches nothing any more (a renamed test) would otherwise pass unseen.
    problem "$name ran no test (see $log)"
  fi
  note_skips "$name" "$xml"
}

mkdir -p "$LOGS"

# --- set-up and build ------------------------------------------------------------------------
if ! bash scripts/setup.sh; then
  problem "setup: packages missing"
  echo "$passed passed, $failed failed, $skipped skipped"
  exit 1
fi
# Only what the stages below run: the Release benchmark tree is scripts/build.sh bench's alone.
t0=$SECONDS
if ! bash scripts/build.sh native tsan fuzz win32 dist; then
  problem "build: some targets failed (see above and $LOGS/build-*.log)"
fi
say "build: $((SECONDS - t0)) s"

# --- 0. formatting: every C++ file as clang-format (.clang-format) writes it; one test ----------
t0=$SECONDS
mapfile -t cxx < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 2>/dev/null)
# Outside a git checkout: the same folders on disk (never an empty list: clang-format would read stdin).
[ ${#cxx[@]} -gt 0 ] || mapfile -t cxx < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
if clang-format --dry-run --Werror "${cxx[@]}" >"$LOGS/format.log" 2>&1; then
  passed=$((passed + 1))
  say "format: ${#cxx[@]} files formatted, $((SECONDS - t0)) s"
else
  failed=$((failed + 1))
  say "format: FAILED, run clang-format -i on: $(grep -oE '^[^:]+\.(cpp|h):' "$LOGS/format.log" | sort -u | tr -d ':' | tr '\n' ' ')"
fi

# --- 1. native suite, AddressSanitizer + UndefinedBehaviorSanitizer ----------------------------
if [ -x build/native/tests/nimbrel_tests ]; then
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    gtest native "$LOGS/native-tests.log" timeout 1800 build/native/tests/nimbrel_tests
else
  problem "native: build/native/tests/nimbrel_tests was not built"
fi

# --- 2. threaded cases, ThreadSanitizer --------------------------------------------------------
if [ -x build/tsan/tests/nimbrel_tests ]; then
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    gtest tsan "$LOGS/tsan-tests.log" timeout 1800 build/tsan/tests/nimbrel_tests --gtest_filter="$TSAN_FILTER"
else
  problem "tsan: build/tsan/tests/nimbrel_tests was not built"
fi

# --- fuzz smoke runs: each target over its seed corpus and a fixed number of inputs, one test each ---
t0=$SECONDS
fuzz_targets=$(bash scripts/fuzz.sh --list)
for name in $fuzz_targets; do
  log=$LOGS/fuzz-$name.log runs=$FUZZ_RUNS
  [ "$name" = language ] && runs=$FUZZ_RUNS_LANGUAGE
  if bash scripts/fuzz.sh --runs "$runs" "$name" >"$log" 2>&1; then
    passed=$((passed + 1))
    say "fuzz $name: $(grep -oE 'Done [0-9]+ runs' "$log" | tail -n 1)"
  else
    failed=$((failed + 1))
    say "fuzz $name: FAILED (see $log)"
    grep -E 'ERROR: |SUMMARY: |runtime error|deadly signal' "$log" | head -n 10
  fi
done
[ -z "$fuzz_targets" ] && problem "fuzz: no fuzz targets were built (build/fuzz)"
say "fuzz: $((SECONDS - t0)) s"

# --- 3. X server and a fresh Wine prefix --------------------------------------------------------
wine_ready=0
if start_xvfb "$LOGS/xvfb.log"; then
  PREFIX=$(mktemp -d /tmp/nimbrel-wine.XXXXXX)
  export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  t0=$SECONDS
  if timeout 600 bash -c '. scripts/wine_lib.sh && make_prefix "$1"' _ "$LOGS/wineboot.log"; then
    wine_ready=1
    say "wine: fresh prefix $PREFIX on display $DISPLAY in $((SECONDS - t0)) s"
  else
    problem "wine: wineboot -i failed (see $LOGS/wineboot.log)"
  fi
else
  problem "wine: Xvfb did not start (see $LOGS/xvfb.log)"
fi

# --- 4. contract suite against the real Windows API, under Wine --------------------------------
win32_tests=build/win32/tests/nimbrel_win32_tests.exe
if [ $wine_ready = 1 ] && [ -f $win32_tests ]; then
  GTEST_XML_WINE=1 gtest win32 "$LOGS/win32-tests.log" timeout 1800 wine $win32_tests
elif [ $wine_ready = 1 ]; then
  problem "win32: $win32_tests was not built"
fi

# --- 5. end-to-end ------------------------------------------------------------------------------
if [ $wine_ready = 1 ]; then
  t0=$SECONDS
  say "e2e: pytest tests/e2e"
  rm -f "$ART/e2e/junit.xml"
  NIMBREL_E2E_DISPLAY=$DISPLAY NIMBREL_E2E_PREFIX=$PREFIX NIMBREL_ARTIFACTS=$ART \
    timeout 1800 /usr/bin/python3 -m pytest tests/e2e -v -rs -p no:cacheprovider \
    --junitxml="$ART/e2e/junit.xml" 2>&1 | tee "$LOGS/e2e.log"
  rc=${PIPESTATUS[0]}
  summary=$(grep -E '^=+ .*(passed|failed|skipped|error|no tests ran).* in [0-9.]+s' "$LOGS/e2e.log" | tail -n 1)
  count() { echo "$summary" | grep -oE "[0-9]+ $1" | grep -oE '^[0-9]+' || echo 0; }
  passed=$((passed + $(count passed)))
  failed=$((failed + $(count failed) + $(count error)))
  skipped=$((skipped + $(count skipped)))
  say "e2e: exit $rc, $((SECONDS - t0)) s"
  if [ -z "$summary" ] || [ "$rc" = 5 ]; then
    problem "e2e: pytest ran no test (exit $rc)"
  elif [ "$rc" != 0 ] && [ "$(count failed)" = 0 ] && [ "$(count error)" = 0 ]; then
    problem "e2e: pytest exit code $rc"
  fi
  note_skips e2e "$ART/e2e/junit.xml"
fi

say "took $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s; artefacts in $ART"
if [ ${#skips[@]} -gt 0 ]; then
  say "skipped tests, and why:"
  printf '  - %s\n' "${skips[@]}"
fi
if [ ${#problems[@]} -gt 0 ]; then
  say "stages that did not run cleanly (each counted as one failure):"
  printf '  - %s\n' "${problems[@]}"
fi
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
