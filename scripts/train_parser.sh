#!/bin/bash
# Trains the dependency parser's model from the treebanks in ../shared/corpora
# (never copied into the project): the same files give the same bytes.
#
#   bash scripts/train_parser.sh [BUILD] [OUT]
#
# BUILD is a configured build folder (default build/), OUT the model file
# (default models/zh_parser.qpm). CORPORA overrides the treebank folder.
# Traditional treebanks are converted to simplified characters with OpenCC
# (t2s.json) into a temporary folder first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/models/zh_parser.qpm}
corpora=${CORPORA:-$root/../shared/corpora}

for file in zh_gsdsimp-ud-dev.conllu zh_pud-ud-test.conllu zh_hk-ud-test.conllu \
    zh_cfl-ud-test.conllu; do
  if [[ ! -f "$corpora/$file" ]]; then
    echo "train_parser.sh: $corpora/$file is missing" >&2
    exit 1
  fi
done
command -v opencc > /dev/null || { echo "train_parser.sh: opencc is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in pud hk cfl; do
  opencc -c t2s.json -i "$corpora/zh_$name-ud-test.conllu" -o "$work/zh_$name.conllu"
done

cmake --build "$build" --target quorl_train_parser > /dev/null
"$build/tools/train_parser/quorl_train_parser" --out "$out" \
  $(bash "$root/scripts/parser_training_set.sh" "$corpora" "$work")
