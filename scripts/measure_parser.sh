#!/bin/bash
# Scores a parser model on a CoNLL-U file: on the gold words (tagged as our
# segmenter tags the sentence) and end to end (our segmenter's words), as
# aligned F1 of words, UAS and LAS (labels compared before the colon).
#
#   bash scripts/measure_parser.sh BUILD FILE.conllu [MODEL] [--t2s]
#
# MODEL defaults to models/zh_parser.qpm; --t2s converts a treebank in
# traditional characters to simplified with OpenCC first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (( $# < 2 )); then
  echo "usage: measure_parser.sh BUILD FILE.conllu [MODEL] [--t2s]" >&2
  exit 2
fi
build=$1
file=$2
shift 2
model=$root/models/zh_parser.qpm
t2s=0
for arg in "$@"; do
  case "$arg" in
    --t2s) t2s=1 ;;
    *) model=$arg ;;
  esac
done
cmake --build "$build" --target quorl_parser_eval > /dev/null
if (( t2s )); then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  opencc -c t2s.json -i "$file" -o "$work/simplified.conllu"
  file=$work/simplified.conllu
fi
"$build/tools/train_parser/quorl_parser_eval" --model "$model" --conllu "$file" | grep -v '^counts'
