#!/usr/bin/env bash
# Times the whole driver run on large GBK inputs and reports wall time and
# peak memory, with /usr/bin/time -v.
#   bash bench/driver_run.sh [build-folder] [sizes in MB...]
# The build folder defaults to build/ (a Release build gives the real figures:
#   QUORL_BUILD_DIR=build-release QUORL_CMAKE_ARGS=-DCMAKE_BUILD_TYPE=Release bash scripts/build.sh).
# Inputs are made by repeating the project's prose texts in a fixed shuffled
# order until the size is reached. Peak memory beyond the loaded data is the
# peak of a run minus the peak of a run on the small sample.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The folder as an absolute path: each run changes into a folder of its own.
build=${1:-$repo/build}
[ -d "$build" ] || { echo "driver_run: no build folder $build; build first (bash scripts/build.sh)" >&2; exit 1; }
build=$(cd "$build" && pwd)
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(1 2 4 8)
driver=$build/driver/test_quorl_dll
[ -x "$driver" ] || { echo "no driver at $driver; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One GBK pool of paragraphs: the sample and the segmenter's prose fixture.
{ iconv -f GBK -t UTF-8 "$repo/sample/test.txt"; cat "$repo/tests/fixtures/lexical/prose.txt"; } \
  | grep -v '^[[:space:]]*$' > "$work/pool.utf8"

make_input() {  # $1 = MB, $2 = output file (GBK)
  /usr/bin/python3 - "$work/pool.utf8" "$1" "$2" <<'PY'
import random, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
target = int(float(sys.argv[2]) * 1024 * 1024)
rng = random.Random(20261222)
out, size = [], 0
while size < target:
    order = lines[:]
    rng.shuffle(order)
    for line in order:
        data = (line + "\n").encode("gbk")
        if size + len(data) > target:
            break
        out.append(data)
        size += len(data)
    else:
        continue
    break
open(sys.argv[3], "wb").write(b"".join(out))
PY
}

run_once() {  # $1 = folder holding test.txt; prints "seconds peak_kb"
  cp "$repo/sample/quorl_modules_to_do.conf" "$1/"
  (cd "$1" && /usr/bin/time -v "$driver" >/dev/null 2>"$1/time.txt")
  local wall peak
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$1/time.txt")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$1/time.txt")
  /usr/bin/python3 -c "
import sys
parts = [float(p) for p in sys.argv[1].split(':')]
secs = sum(p * 60 ** i for i, p in enumerate(reversed(parts)))
print(f'{secs:.2f} {sys.argv[2]}')" "$wall" "$peak"
}

mkdir -p "$work/base"
cp "$repo/sample/test.txt" "$work/base/"
read -r base_s base_kb < <(run_once "$work/base")
echo "sample run: ${base_s} s, peak ${base_kb} kB (code and loaded data)"
printf '%8s %10s %10s %12s %14s\n' "MB" "wall s" "MB/s" "peak MB" "B/input B"
first_s=""
for mb in "${sizes[@]}"; do
  mkdir -p "$work/$mb"
  make_input "$mb" "$work/$mb/test.txt"
  bytes=$(stat -c %s "$work/$mb/test.txt")
  read -r s kb < <(run_once "$work/$mb")
  /usr/bin/python3 -c "
import sys
mb, s, kb, base, n = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
print(f'{mb:8.0f} {s:10.2f} {n / 1048576 / s:10.2f} {kb / 1024:12.1f} {(kb - base) * 1024 / n:14.1f}')
" "$mb" "$s" "$kb" "$base_kb" "$bytes"
  [ -n "$first_s" ] || first_s=$s
done
