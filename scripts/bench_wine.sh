#!/bin/bash
# Whole-program figures of nimbrel.exe under Wine: start-up time until the main window shows
# (median of RUNS), beside a plain window of our own with and without the DLLs the program loads
# (started in turn in the same rounds), their ratio, and the program's own breakdown of its
# start-up (median of each step; NIMBREL_STARTUP_LOG); idle CPU share (from /proc) and working set over IDLE_SECONDS at the refresh
# interval REFRESH (seconds; the "Refresh" setting). Then the optimization figures:
#   engine-*   the engine's throughput without pacing for 256 and 1024 blocks against a plain
#              VirtualAlloc-fill-free loop in the same run (median of ENGINE_RUNS)
#   ui-*       the main window's reply time to WM_NULL, sent every UI_INTERVAL ms, while idle
#              and during each of OPT_RUNS Full runs started from its "Optimize" button, by
#              what the progress window was doing (before: the request; slide; rest: the run
#              and the second after it; after: closed, the report showing)
#   commit-*   the program's commit charge before the first and after the last Full run
#   fill-*     the process manager's fill with its window on screen, for about 50 running
#              programs (FILL_COPIES suspended copies of the tool besides Wine's own), median
#              and best of FILL_RUNS, and what each part of a row costs alone, with the ratio
#              to the same fill hidden and without pictures (the system calls' floor)
#   memory-*   commit charge and working set of the idle program MEMORY_SETTLE_MS after its
#              window showed, beside the plain window that loads the same system parts
#              (median of MEMORY_RUNS, started in turn), and their ratios
#   size-*     nimbrel.exe and, when built, the setup program, in bytes
# Runs in a fresh prefix on its own X server, in the same virtual desktop as the end-to-end
# tests; BENCH_PREFIX names an existing prefix instead, on the X server of $DISPLAY, which
# is left as it was found. Figures go to stdout and to build/artifacts/bench-wine.txt.
#   RUNS=7 IDLE_SECONDS=20 REFRESH=1 ENGINE_RUNS=7 OPT_RUNS=3 FILL_RUNS=9 bash scripts/bench_wine.sh
# SECTIONS picks what runs (default: all of "size startup memory idle engine ui fill"), e.g.
#   SECTIONS=startup bash scripts/bench_wine.sh
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/wine_lib.sh
RUNS=${RUNS:-7} IDLE_SECONDS=${IDLE_SECONDS:-20} REFRESH=${REFRESH:-1}
ENGINE_RUNS=${ENGINE_RUNS:-7} OPT_RUNS=${OPT_RUNS:-3} UI_INTERVAL=${UI_INTERVAL:-5}
EXE=${NIMBREL_EXE:-build/win32/src/nimbrel.exe}
TOOL=build/win32/bench/wine/nimbrel_wine_bench.exe
PLAIN=build/win32/bench/wine/nimbrel_plain_window.exe
ENGINE=build/win32/bench/wine/nimbrel_engine_bench.exe
FILL=build/win32/bench/wine/nimbrel_fill_bench.exe
FILL_RUNS=${FILL_RUNS:-9} FILL_COPIES=${FILL_COPIES:-42}
MEMORY_RUNS=${MEMORY_RUNS:-5} MEMORY_SETTLE_MS=${MEMORY_SETTLE_MS:-2000}
SETUP=build/dist/nimbrel-setup.exe
DRIVER=build/win32/tests/e2e/nimbrel_driver.exe
OUT=build/artifacts/bench-wine.txt

bash scripts/setup.sh || exit 1
[ "${SKIP_BUILD:-0}" = 1 ] || bash scripts/build.sh win32 >/dev/null || true
for f in "$EXE" "$TOOL" "$PLAIN" "$ENGINE" "$FILL" "$DRIVER"; do
  [ -f "$f" ] || { echo "bench: $f was not built" >&2; exit 1; }
done

XVFB_PID='' PREFIX=${BENCH_PREFIX:-}
own_prefix=0
if [ -z "$PREFIX" ]; then
  PREFIX=$(mktemp -d /tmp/nimbrel-bench-wine.XXXXXX)
  own_prefix=1
fi
cleanup() {
  rm -rf "$PREFIX/drive_c/nimbrel-bench" "$PREFIX/launch.txt"
  if [ $own_prefix = 1 ]; then
    WINEPREFIX=$PREFIX wineserver -k >/dev/null 2>&1
    rm -rf "$PREFIX"
  fi
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ $own_prefix = 1 ]; then
  start_xvfb || { echo "bench: Xvfb did not start" >&2; exit 1; }
  echo "bench: fresh prefix on $DISPLAY"
  make_prefix || { echo "bench: wineboot failed" >&2; exit 1; }
else
  [ -d "$PREFIX" ] && [ -n "${DISPLAY:-}" ] || { echo "bench: BENCH_PREFIX needs the prefix and DISPLAY" >&2; exit 1; }
  echo "bench: prefix $PREFIX on $DISPLAY"
fi
use_desktop NimbrelTest 1024x768
wine reg add 'HKCU\Software\Korvath\Nimbrel' /v Refresh /t REG_DWORD /d "$REFRESH" /f >/dev/null 2>&1
(wine explorer /desktop=NimbrelTest,1024x768 >/dev/null 2>&1 &)

mkdir -p "$PREFIX/drive_c/nimbrel-bench" "$(dirname "$OUT")"
cp "$EXE" "$PREFIX/drive_c/nimbrel-bench/nimbrel.exe"
cp "$PLAIN" "$PREFIX/drive_c/nimbrel-bench/plain.exe"
target='C:\nimbrel-bench\nimbrel.exe'
plain='C:\nimbrel-bench\plain.exe'

SECTIONS=${SECTIONS:-size startup memory idle engine ui fill}
wanted() { [[ " $SECTIONS " == *" $1 "* ]]; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One start of each program per round, so that whatever else the machine does weighs on all
# three alike; the program writes its own breakdown of each start.
startup_figures() {
  local runs i figure step
  runs=$(mktemp)
  for i in $(seq "$RUNS"); do
    wine "$TOOL" startup "$plain" "Plain window" 1 | tr -d '\r' | awk '$1 == "startup-run-ms" { print "plain-window\t" $2 }'
    wine "$TOOL" startup "$plain" "Plain window" 1 libs | tr -d '\r' |
      awk '$1 == "startup-run-ms" { print "plain-window-with-dlls\t" $2 }'
    NIMBREL_STARTUP_LOG="C:\\nimbrel-bench\\startup-$i.log" wine "$TOOL" startup "$target" Nimbrel 1 | tr -d '\r' |
      awk '$1 == "startup-run-ms" { print "nimbrel\t" $2 }'
  done >"$runs"
  for figure in plain-window plain-window-with-dlls nimbrel; do
    printf 'startup-%s-median-ms\t%s\n' "$figure" "$(awk -F'\t' -v f="$figure" '$1 == f { print $2 }' "$runs" | median)"
  done
  awk -F'\t' '{ v[$1] = v[$1] " " $2 } END { for (f in v) print "startup-" f "-runs-ms\t" v[f] }' "$runs" | sort
  local p n
  p=$(awk -F'\t' '$1 == "plain-window" { print $2 }' "$runs" | median)
  n=$(awk -F'\t' '$1 == "nimbrel" { print $2 }' "$runs" | median)
  [ -n "$p" ] && [ -n "$n" ] && awk -v p="$p" -v n="$n" 'BEGIN { printf "startup-ratio-to-plain-window\t%.2f\n", n / p }'
  # The breakdown: each step's median over the runs, in the order of the first log.
  local logs=("$PREFIX"/drive_c/nimbrel-bench/startup-*.log)
  if [ -f "${logs[0]}" ]; then
    tail -n +2 "${logs[0]}" | cut -f1 | while IFS= read -r step; do
      printf 'breakdown\t%s\t%s ms\n' "$step" "$(tail -q -n +2 "${logs[@]}" | awk -F'\t' -v s="$step" '$1 == s { print $3 }' | median)"
    done
  fi
  rm -f "$runs"
  # Each start's own log stays for a closer look.
  mkdir -p build/artifacts/startup-logs
  cp "${logs[@]}" build/artifacts/startup-logs/ 2>/dev/null
}
# One start of each in turn per round, as for start-up: the idle program's commit charge and
# working set beside the plain window with the same system parts.
memory_figures() {
  local runs i figure kind p n
  runs=$(mktemp)
  for i in $(seq "$MEMORY_RUNS"); do
    wine "$TOOL" memory "$plain" "Plain window" "$MEMORY_SETTLE_MS" libs | tr -d '\r' | sed 's/^/plain-window-with-dlls-/'
    wine "$TOOL" memory "$target" Nimbrel "$MEMORY_SETTLE_MS" | tr -d '\r' | sed 's/^/nimbrel-/'
  done >"$runs"
  grep '^error' "$runs"
  for figure in plain-window-with-dlls nimbrel; do
    for kind in commit working-set; do
      printf 'memory-%s-%s-median-kb\t%s\n' "$figure" "$kind" \
        "$(awk -F'\t' -v f="$figure-$kind-kb" '$1 == f { print $2 }' "$runs" | median)"
    done
  done
  for kind in commit working-set; do
    p=$(awk -F'\t' -v f="plain-window-with-dlls-$kind-kb" '$1 == f { print $2 }' "$runs" | median)
    n=$(awk -F'\t' -v f="nimbrel-$kind-kb" '$1 == f { print $2 }' "$runs" | median)
    [ -n "$p" ] && [ -n "$n" ] && awk -v k="$kind" -v p="$p" -v n="$n" 'BEGIN { printf "memory-%s-ratio-to-plain-window\t%.2f\n", k, n / p }'
  done
  awk -F'\t' '$1 ~ /-kb$/ { v[$1] = v[$1] " " $2 } END { for (f in v) print "memory-" f "-runs\t" v[f] }' "$runs" | sort
  rm -f "$runs"
}
size_figures() {
  local bytes
  bytes=$(stat -c %s "$EXE")
  printf 'size-nimbrel-exe-bytes\t%s\n' "$bytes"
  awk -v b="$bytes" 'BEGIN { printf "size-nimbrel-exe-ratio-to-mib\t%.2f\n", b / 1048576 }'
  [ -f "$SETUP" ] && printf 'size-setup-exe-bytes\t%s\n' "$(stat -c %s "$SETUP")"
  return 0
}
# CPU time and resident set of the program's own Wine process, from /proc (clock ticks).
proc_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
idle_from_proc() {
  local log=$1 pid='' t0 c0 c1 t1 rss
  for _ in $(seq 600); do grep -q '^idle-start' "$log" 2>/dev/null && break; sleep 0.1; done
  pid=$(pgrep -f '^C:.nimbrel-bench.nimbrel.exe' | head -n 1)
  [ -n "$pid" ] || { echo "error	no Wine process of nimbrel.exe"; return; }
  t0=$(date +%s.%N) c0=$(proc_ticks "$pid")
  sleep "$IDLE_SECONDS"
  t1=$(date +%s.%N) c1=$(proc_ticks "$pid")
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v rss="$rss" \
    'BEGIN { printf "idle-cpu-percent\t%.2f\nidle-cpu-ms\t%.0f\nresident-kb\t%s\n", 100 * c / hz / (t1 - t0), 1000 * c / hz, rss }'
}

# The program in the same desktop, driven by the e2e driver: the main window's reply times
# while idle and during Full runs, and the commit charge before and after them.
optimization_runs() {
  local drv=(wine "$DRIVER") pid i
  # The report is off by default; each run waits for it and closes it.
  wine reg add 'HKCU\Software\Korvath\Nimbrel' /v "Show report" /t REG_DWORD /d 1 /f >/dev/null 2>&1
  # The launch's output goes to a file: the started program keeps a pipe open.
  "${drv[@]}" launch --no-wait --cwd 'C:\nimbrel-bench' "$target" >"$PREFIX/launch.txt" 2>&1 </dev/null
  pid=$(tr -d '\r' <"$PREFIX/launch.txt" | awk '$1 == "pid" {print $2}')
  [ -n "$pid" ] || { echo "error	nimbrel.exe did not start"; return; }
  drv+=(--pid "$pid")
  "${drv[@]}" wait-window Nimbrel 30000 >/dev/null || { echo "error	no main window"; return; }
  # The "Optimize now" page, where the Full level's own button is.
  "${drv[@]}" mouse-move @MainForm 50 128 >/dev/null
  "${drv[@]}" mouse-click @MainForm 50 128 >/dev/null
  sleep 2
  "${drv[@]}" ui-latency @MainForm "$UI_INTERVAL" 3000 | grep -v '^slowest' | sed 's/^all-/ui-idle-/'
  "${drv[@]}" proc-memory "$pid" | grep -E '^(pagefile-usage|working-set)' | sed 's/^/commit-before-/'
  for i in $(seq "$OPT_RUNS"); do
    # Half a second of quiet, the click, the run; ends half a second after the progress window.
    "${drv[@]}" ui-latency @MainForm "$UI_INTERVAL" 60000 @MainForm.FStart 500 @PWind |
      grep -vE '^(before|slide|after)-(samples|median-ms|max-at-ms)' | sed "s/^/ui-full-run$i-/"
    # The report by its form, whatever the language file calls it.
    if "${drv[@]}" wait-window @OWind 30000 >/dev/null; then
      "${drv[@]}" post-close @OWind >/dev/null
    else
      echo "error	no report after run $i"
    fi
  done
  "${drv[@]}" proc-memory "$pid" | grep -E '^(pagefile-usage|working-set|peak-working-set)' | sed 's/^/commit-after-/'
  "${drv[@]}" post-close @MainForm >/dev/null
  "${drv[@]}" wait-exit "$pid" 15000 >/dev/null || "${drv[@]}" kill "$pid" >/dev/null
}

{
  echo "date	$(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "wine	$(wine --version)"
  echo "runs	$RUNS"
  echo "refresh-seconds	$REFRESH"
  echo "idle-seconds	$IDLE_SECONDS"
  wanted size && size_figures
  if wanted startup; then
    # The first start writes the language file; one run before the measured ones keeps it out.
    wine "$TOOL" startup "$target" Nimbrel 1 | sed 's/^startup-/warm-up-startup-/' | grep median
    startup_figures
  fi
  wanted memory && memory_figures
  if wanted idle; then
    idle_log=$(mktemp)
    wine "$TOOL" idle "$target" Nimbrel "$((IDLE_SECONDS + 2))" 3 >"$idle_log" &
    idle_from_proc "$idle_log"
    wait
    grep -v '^idle-start' "$idle_log"
    rm -f "$idle_log"
  fi
  wanted engine && wine "$ENGINE" "$ENGINE_RUNS" 256 1024 | sed 's/^runs/engine-runs/'
  wanted ui && optimization_runs
  if wanted fill; then
    fill_log=$(mktemp)
    wine "$FILL" "$FILL_RUNS" "$FILL_COPIES" | tr -d '\r' | sed 's/^/fill-/' | tee "$fill_log"
    # The visible refresh per row against the same fill hidden and without pictures.
    # The best of each as well: on a busy machine the other load only ever adds time.
    awk -F'\t' '$1 == "fill-per-row-ms" { r = $2 } $1 == "fill-step-hidden-fill-no-images-ms" { f = $2 }
      $1 == "fill-best-per-row-ms" { br = $2 } $1 == "fill-step-hidden-fill-no-images-best-ms" { bf = $2 }
      END { if (r != "" && f > 0) printf "fill-ratio-to-hidden-fill-no-images\t%.2f\n", r / f
            if (br != "" && bf > 0) printf "fill-best-ratio-to-hidden-fill-no-images\t%.2f\n", br / bf }' "$fill_log"
    rm -f "$fill_log"
  fi
} | tr -d '\r' | tee "$OUT"
echo "bench: figures in $OUT"
