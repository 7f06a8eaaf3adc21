#!/bin/bash
# Runs the libFuzzer targets of build/fuzz (scripts/build.sh fuzz builds them).
#   scripts/fuzz.sh [seconds] [target...]     each target for that long (default 60 s)
#   scripts/fuzz.sh --runs N [target...]      each target for N inputs (the smoke run)
#   scripts/fuzz.sh --list                    the targets built
# Targets are named without the nimbrel_fuzz_ prefix (language, shortcut, command_line,
# reg_file); with none given, all run one after the other. Each starts from its seed corpus
# in tests/fuzz/corpus/<name>; new inputs go to build/fuzz/corpus/<name>, crashes to
# build/artifacts/fuzz/. Exits non-zero when any target found a fault.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=$ROOT/build/fuzz/tests/fuzz
ART=$ROOT/build/artifacts/fuzz

built() {
  local f
  for f in "$BIN"/nimbrel_fuzz_*; do
    [ -x "$f" ] && basename "$f" | sed 's/^nimbrel_fuzz_//'
  done
}

if [ "${1:-}" = --list ]; then
  built
  exit 0
fi
limit=(-max_total_time=60)
if [ "${1:-}" = --runs ]; then
  limit=(-runs="$2")
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$1")
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(built)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: nothing built in $BIN (scripts/build.sh fuzz)" >&2
  exit 1
fi

mkdir -p "$ART"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for name in "${targets[@]}"; do
  exe=$BIN/nimbrel_fuzz_$name
  seeds=$ROOT/tests/fuzz/corpus/$name
  work=$ROOT/build/fuzz/corpus/$name
  if [ ! -x "$exe" ]; then
    echo "fuzz: no target $name" >&2
    status=1
    continue
  fi
  mkdir -p "$work"
  echo "fuzz: $name ${limit[*]}"
  # The work corpus first: new inputs are written to the first folder, the seeds stay as they are.
  if ! "$exe" "${limit[@]}" -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$ART/$name-" "$work" "$seeds"; then
    echo "fuzz: $name FAILED (input kept in $ART)"
    status=1
  fi
done
exit $status
