#!/usr/bin/env bash
# OSKEN (the segmenter and tagger, one thread) against its peers on the same
# texts in one run: Debian's jieba (jieba.cut and jieba.posseg.cut), the
# @node-rs/jieba port from npm (cut and tag, installed by this script into a
# temporary folder), and optionally an older build of our own.
#
#   bash bench/osken_vs_peers.sh BUILD [BASELINE_BUILD]
#
# BUILD (configured with -DQUORL_BUILD_BENCH=ON, a Release build; made when
# it holds no bench/osken_throughput) and BASELINE_BUILD each need
# bench/osken_throughput. The texts, 1.4 MB each in UTF-8, come from
# bench/osken_texts.py: "mixed", the Chinese manual pages installed on the
# machine and prose from the project's fixture, alternating; and "prose"
# alone. Every side reads the same dict.txt (the data folder's, QUORL_DATA_DIR
# or /usr/local/share/quorl); each build of ours gets its own copy of the
# data folder, so that their compiled copies never meet. Our builds run
# ROUNDS times (default 5) in turn, best of each; the peers once (best of
# PEER_REPEAT, default 2). Needs /usr/bin/python3 with python3-jieba, node
# and npm. Prints MB/s and ratios as a table, then load time and memory.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: osken_vs_peers.sh BUILD [BASELINE_BUILD]}
baseline=${2:-}
rounds=${ROUNDS:-5}
peer_repeat=${PEER_REPEAT:-2}
data=${QUORL_DATA_DIR:-/usr/local/share/quorl}
python=/usr/bin/python3

tool=$build/bench/osken_throughput
if [ ! -x "$tool" ]; then
  cmake -S "$root" -B "$build" -DQUORL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target osken_throughput -j8 >/dev/null
fi
base_tool=
if [ -n "$baseline" ]; then
  base_tool=$baseline/bench/osken_throughput
  [ -x "$base_tool" ] || { echo "osken_vs_peers: no $base_tool" >&2; exit 1; }
fi
$python -c 'import jieba.posseg' 2>/dev/null || { echo "osken_vs_peers: $python cannot import jieba" >&2; exit 1; }
[ -f "$data/dict.txt" ] || { echo "osken_vs_peers: no $data/dict.txt" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
$python "$root/bench/osken_texts.py" "$root/tests/fixtures/lexical/prose.txt" "$work" >&2
texts=(mixed prose)

# Each build of ours reads its own copy of the sources.
for side in new base; do
  mkdir -p "$work/data_$side"
  cp -r "$data/dict.txt" "$data/finalseg" "$data/posseg" "$work/data_$side/"
done

echo "installing @node-rs/jieba into a temporary folder..." >&2
mkdir -p "$work/node"
(cd "$work/node" && npm install --silent --no-audit --no-fund --no-save @node-rs/jieba >/dev/null 2>&1) ||
  { echo "osken_vs_peers: npm install @node-rs/jieba failed" >&2; exit 1; }

field() { awk -v key="$1" '{ for (i = 1; i < NF; ++i) if ($i == key) print $(i + 1) }'; }
best() { sort -g | tail -1; }

# Our builds, in turn, so that both see the same machine.
"$tool" --data "$work/data_new" >/dev/null  # compiles the copy beside the data
[ -z "$base_tool" ] || "$base_tool" --data "$work/data_base" >/dev/null
: >"$work/ours.txt"
: >"$work/base.txt"
for ((r = 0; r < rounds; ++r)); do
  "$tool" --data "$work/data_new" --encoding utf-8 --repeat 3 "$work/mixed.txt" "$work/prose.txt" >>"$work/ours.txt"
  if [ -n "$base_tool" ]; then
    "$base_tool" --data "$work/data_base" --encoding utf-8 --repeat 3 "$work/mixed.txt" "$work/prose.txt" >>"$work/base.txt"
  fi
done

echo "running jieba and @node-rs/jieba (a few minutes)..." >&2
$python "$root/bench/jieba_speed.py" --encoding utf-8 --repeat "$peer_repeat" "$work/mixed.txt" "$work/prose.txt" >"$work/jieba.txt"
NODE_PATH="$work/node/node_modules" node "$root/bench/osken_node_jieba.js" "$work/data_new/dict.txt" "$peer_repeat" \
  "$work/mixed.txt" "$work/prose.txt" >"$work/node.txt"

echo "OSKEN against its peers, one thread, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "texts: 1.4 MB each in UTF-8 (MB/s of the file's bytes); ours best of $rounds rounds, peers best of $peer_repeat"
printf '\n%-6s %9s %9s %7s | %9s %7s | %9s %7s | %9s %7s | %9s %7s\n' text "OSKEN" "baseline" "x" \
  "jieba.cut" "x" "posseg" "x" "node cut" "x" "node tag" "x"
for t in "${texts[@]}"; do
  f=$work/$t.txt
  ours=$(grep " $f " "$work/ours.txt" | field mb_per_s | best)
  base=$(grep " $f " "$work/base.txt" | field mb_per_s | best || true)
  cut=$(grep " $f " "$work/jieba.txt" | field cut_mb_per_s)
  pos=$(grep " $f " "$work/jieba.txt" | field posseg_mb_per_s)
  ncut=$(grep " $f " "$work/node.txt" | field cut_mb_per_s)
  ntag=$(grep " $f " "$work/node.txt" | field tag_mb_per_s)
  awk -v t="$t" -v o="$ours" -v b="${base:-0}" -v c="$cut" -v p="$pos" -v nc="$ncut" -v nt="$ntag" 'BEGIN {
    bx = b > 0 ? sprintf("%6.2fx", o / b) : "      -"; bs = b > 0 ? sprintf("%9.2f", b) : "        -"
    printf "%-6s %9.2f %s %s | %9.3f %6.1fx | %9.3f %6.1fx | %9.3f %6.2fx | %9.3f %6.2fx\n",
      t, o, bs, bx, c, o / c, p, o / p, nc, o / nc, nt, o / nt }'
done
echo "targets: >= 2x baseline, >= 30x jieba.cut, >= 150x posseg, >= 2.5x node cut, >= 8x node tag"

echo
warm=$("$tool" --data "$work/data_new")
cold=$("$tool" --data "$work/data_new" --no-cache)
printf 'load: %s ms from the compiled copy (of which %s ms reading and hashing the sources), %s ms compiling the sources; jieba.initialize() %s ms, @node-rs/jieba %s ms\n' \
  "$(echo "$warm" | field load_ms)" "$(echo "$warm" | field key_ms)" "$(echo "$cold" | field load_ms)" \
  "$(field initialize_ms <"$work/jieba.txt")" "$(field load_ms <"$work/node.txt")"
echo "loaded data: $(echo "$warm" | field loaded_data_mb) MB resident (from the compiled copy)"
if [ -n "$base_tool" ]; then
  base_warm=$("$base_tool" --data "$work/data_base")
  echo "baseline: load $(echo "$base_warm" | field load_ms) ms from its compiled copy, $(echo "$base_warm" | field loaded_data_mb) MB resident"
fi
