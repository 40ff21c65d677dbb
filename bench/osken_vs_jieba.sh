#!/usr/bin/env bash
# Benchmarks the OSKEN segmenter against Debian's jieba on the same texts, in
# the same run: 1, 2, 4 and 8 MB of GBK prose (the lines of
# tests/fixtures/lexical/prose.txt, shuffled and repeated), our throughput in
# MB/s and its ratio to jieba.posseg.cut and jieba.cut, our load time (with
# and without the compiled copy) against jieba.initialize(), and memory.
#
#   bash bench/osken_vs_jieba.sh [BUILD_DIR]
#
# BUILD_DIR (default build-bench) is configured with -DQUORL_BUILD_BENCH=ON
# and a Release build when it holds no bench/osken_throughput yet. Needs
# /usr/bin/python3 with python3-jieba and the data folder (scripts/setup.sh);
# QUORL_DATA_DIR picks another data folder. jieba takes a few minutes on the
# 15 MB in all.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
tool=$build/bench/osken_throughput
if [ ! -x "$tool" ]; then
  cmake -S "$root" -B "$build" -DQUORL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target osken_throughput -j"$(nproc)" >/dev/null
fi
python=/usr/bin/python3
$python -c 'import jieba.posseg' 2>/dev/null || { echo "osken_vs_jieba: $python cannot import jieba" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(1 2 4 8)
files=()
for mb in "${sizes[@]}"; do
  files+=("$work/prose_${mb}mb.gbk")
  $python - "$root/tests/fixtures/lexical/prose.txt" "$mb" "$work/prose_${mb}mb.gbk" <<'PY'
import random, sys
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
target = int(sys.argv[2]) * 1000 * 1000
rng = random.Random(20251008)
out, size = [], 0
while size < target:
    rng.shuffle(lines)
    for line in lines:
        data = (line + '\n').encode('gbk')
        out.append(data)
        size += len(data)
        if size >= target:
            break
open(sys.argv[3], 'wb').write(b''.join(out))
PY
done

echo "OSKEN benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs"
ours=$("$tool" "${files[@]}")
cold=$("$tool" --no-cache)
warm=$("$tool")
peak_kb=$(/usr/bin/time -f '%M' "$tool" --repeat 1 "$work/prose_8mb.gbk" 2>&1 >/dev/null | tail -1)
theirs=$($python "$root/bench/jieba_speed.py" "${files[@]}")

field() { awk -v key="$1" '{ for (i = 1; i < NF; ++i) if ($i == key) print $(i + 1) }'; }
init_ms=$(echo "$theirs" | field initialize_ms)
warm_ms=$(echo "$warm" | field load_ms)
cold_ms=$(echo "$cold" | field load_ms)
printf '\n%-6s %10s %14s %14s %12s %12s\n' size "OSKEN MB/s" "jieba.cut" "posseg.cut" "x cut" "x posseg"
for i in "${!sizes[@]}"; do
  f=${files[$i]}
  mbps=$(echo "$ours" | grep " $f " | field mb_per_s)
  cut=$(echo "$theirs" | grep " $f " | field cut_mb_per_s)
  pos=$(echo "$theirs" | grep " $f " | field posseg_mb_per_s)
  awk -v s="${sizes[$i]} MB" -v m="$mbps" -v c="$cut" -v p="$pos" \
    'BEGIN { printf "%-6s %10.2f %14.3f %14.3f %11.1fx %11.1fx\n", s, m, c, p, m / c, m / p }'
done
echo
awk -v w="$warm_ms" -v c="$cold_ms" -v j="$init_ms" 'BEGIN {
  printf "load: %.1f ms from the compiled copy, %.1f ms from the text files; jieba.initialize() %.1f ms (%.2f and %.2f of it)\n", w, c, j, w / j, c / j }'
echo "loaded data: $(echo "$warm" | field loaded_data_mb) MB resident; peak of segmenting the 8 MB text: $((peak_kb / 1024)) MB"
