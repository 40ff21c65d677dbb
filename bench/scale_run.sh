#!/usr/bin/env bash
# Runs the whole driver on inputs of awkward shape and reports, for each,
# wall time and peak memory (/usr/bin/time -v):
#   line       one 10 MB line without punctuation
#   paras      a million one-character paragraphs
#   sentence   one sentence of 100,000 characters
# Each shape also runs at a quarter of its size (the wall-time ratio should be
# near 4 when the run is linear) and at full size under a 1 MB stack, which
# only passes when no recursion deepens with the input.
#   bash bench/scale_run.sh [build-folder] [shape...]
# A Release build gives the real figures. Memory beyond the loaded data is the
# peak of a run minus the peak of a run on a one-character text; the bound is
# 40 bytes per input byte.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The folder as an absolute path: each run changes into a folder of its own.
build=${1:-$repo/build}
[ -d "$build" ] || { echo "scale_run: no build folder $build; build first (bash scripts/build.sh)" >&2; exit 1; }
build=$(cd "$build" && pwd)
shift || true
shapes=("$@")
((${#shapes[@]})) || shapes=(line paras sentence)
driver=$build/driver/test_quorl_dll
logcheck=$build/tools/quorl_logcheck
for tool in "$driver" "$logcheck"; do
  [ -x "$tool" ] || { echo "no $tool; build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# $1 = shape, $2 = scale (1 or 0.25), $3 = output file. GBK text, built from
# a fixed cycle of ordinary characters so that the segmenter sees real words.
make_input() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
shape, scale, path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
words = "我们今天在北京大学学习中文经济发展国家统计局数据显示工业生产同比增长".encode("gbk")
def run_of(nbytes):  # whole characters only
    reps = nbytes // len(words) + 1
    return (words * reps)[: nbytes - nbytes % 2]
if shape == "line":
    data = run_of(int(10 * 1000 * 1000 * scale)) + b"\n"
elif shape == "paras":
    data = "字\n".encode("gbk") * int(1000 * 1000 * scale)
elif shape == "sentence":
    # Commas do not end a sentence; one full stop at the end does.
    chars, comma = int(100 * 1000 * scale), "，".encode("gbk")
    body = run_of(2 * chars)
    data = comma.join(body[i : i + 40] for i in range(0, len(body), 40)) + "。\n".encode("gbk")
elif shape == "tiny":
    data = "字\n".encode("gbk")
else:
    sys.exit("unknown shape " + shape)
open(path, "wb").write(data)
PY
}

# $1 = input file, $2 = stack limit in KB (or "unlimited"/"-" for as is).
# Prints: wall-seconds peak-KB exit-status logcheck-status
run_driver() {
  local dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$1" "$dir/test.txt"
  cp "$repo/sample/quorl_modules_to_do.conf" "$dir/"
  (
    cd "$dir"
    [ "$2" = - ] || ulimit -s "$2"
    /usr/bin/time -v -o time.txt "$driver" >/dev/null 2>stderr.txt || true
  )
  local wall peak status check=-
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
           n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' \
         "$dir/time.txt")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")
  status=$(awk -F': ' '/Exit status/ {print $2}' "$dir/time.txt")
  grep -q 'terminated by signal' "$dir/time.txt" && status=$(grep -o 'signal [0-9]*' "$dir/time.txt")
  if [ -f "$dir/test_log.txt" ]; then
    check=0
    "$logcheck" "$dir/test_log.txt" >/dev/null 2>&1 || check=$?
  fi
  echo "$wall $peak ${status// /-} $check"
  rm -rf "$dir"
}

make_input tiny 1 "$work/tiny.txt"
read -r base_wall base_peak base_status base_check < <(run_driver "$work/tiny.txt" -)
echo "baseline (one character): ${base_wall}s, ${base_peak} KB, exit $base_status, logcheck $base_check"
printf '%-9s %10s %9s %10s %11s %8s %9s %7s %14s\n' shape bytes wall_s peak_KB \
  B/byte_over exit logcheck q_ratio stack1M_exit
for shape in "${shapes[@]}"; do
  make_input "$shape" 1 "$work/$shape.txt"
  make_input "$shape" 0.25 "$work/$shape.q.txt"
  bytes=$(stat -c %s "$work/$shape.txt")
  read -r wall peak status check < <(run_driver "$work/$shape.txt" -)
  read -r q_wall _ _ _ < <(run_driver "$work/$shape.q.txt" -)
  read -r _ _ s_status s_check < <(run_driver "$work/$shape.txt" 1024)
  over=$(awk -v p="$peak" -v b="$base_peak" -v n="$bytes" 'BEGIN { printf "%.1f", (p - b) * 1024 / n }')
  # The fixed start-up cost (the baseline run) would pull the ratio towards 1.
  ratio=$(awk -v a="$wall" -v q="$q_wall" -v b="$base_wall" \
            'BEGIN { printf "%.2f", (q > b ? (a - b) / (q - b) : 0) }')
  printf '%-9s %10s %9s %10s %11s %8s %9s %7s %14s\n' "$shape" "$bytes" "$wall" "$peak" \
    "$over" "$status" "$check" "$ratio" "$s_status/$s_check"
done
