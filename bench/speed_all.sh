#!/usr/bin/env bash
# Every speed figure in one run, on this machine:
#   1. OSKEN on one thread against jieba.cut, jieba.posseg.cut and
#      @node-rs/jieba (cut and tag), and against BASELINE_BUILD's OSKEN when
#      given (bench/osken_vs_peers.sh);
#   2. each pass on 1 thread and on every processor, on 8 MB of prose that
#      hardly repeats (bench/novel_text.py, then bench/pass_threads);
#   3. the lexical network's characters per second and its share of the
#      core's FMA peak (bench/network_throughput);
#   4. the whole driver on 1.4 MB and 8 MB of that prose, wall time and peak
#      memory, for BUILD (and BASELINE_BUILD when given).
#
#   bash bench/speed_all.sh BUILD [BASELINE_BUILD]
#
# BUILD is a Release build with the benchmarks (made when missing):
#   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: speed_all.sh BUILD [BASELINE_BUILD]}
baseline=${2:-}
[ -d "$build" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON >/dev/null
build=$(cd "$build" && pwd)
cmake --build "$build" --target osken_throughput pass_threads network_throughput test_quorl_dll \
      -j "$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== 1. OSKEN against its peers (one thread)"
bash "$root/bench/osken_vs_peers.sh" "$build" ${baseline:+"$baseline"}

echo
echo "== 2. each pass, 1 thread and $(nproc) threads, 8 MB of prose"
iconv -f GBK -t UTF-8 "$root/sample/test.txt" > "$work/sample.utf8"
/usr/bin/python3 "$root/bench/novel_text.py" 8 "$work/prose8.gbk" \
    "$root/tests/fixtures/lexical/prose.txt" "$work/sample.utf8"
"$build/bench/pass_threads" "$work/prose8.gbk" 1 "$(nproc)"

echo
echo "== 3. the lexical network, one thread"
"$build/bench/network_throughput" --benchmark_min_time=2 2>/dev/null | grep -v '^-' || true

echo
echo "== 4. the whole driver"
/usr/bin/python3 "$root/bench/novel_text.py" 1.4 "$work/prose1.gbk" \
    "$root/tests/fixtures/lexical/prose.txt" "$work/sample.utf8" --seed 7
cp "$work/prose8.gbk" "$work/prose8_input.gbk"
printf '%-10s %-6s %10s %10s\n' build input "wall s" "peak MB"
for side in "$build" $baseline; do
  for input in prose1 prose8_input; do
    run=$work/run_$(basename "$side")_$input
    mkdir -p "$run"
    cp "$work/$input.gbk" "$run/test.txt"
    cp "$root/sample/quorl_modules_to_do.conf" "$run/"
    (cd "$run" && /usr/bin/time -f "%e %M" -o time.txt "$side/driver/test_quorl_dll" >/dev/null 2>&1) || true
    read -r wall peak < "$run/time.txt"
    printf '%-10s %-6s %10s %10.1f\n' "$(basename "$side")" "${input%_input}" "$wall" "$((peak))e-3"
    rm -rf "$run"
  done
done
