#!/bin/bash
# Five-fold cross-validation of the parser over zh_gsdsimp-ud-dev.conllu: each
# fold's model is trained on the other four fifths plus the other treebanks
# (the shipped model's training set, scripts/parser_training_set.sh) and scored
# on its fold, on gold words and end to end. Prints each fold and the pooled
# aligned F1 of words, UAS and LAS.
#
#   bash scripts/cv_parser.sh [BUILD] [JOBS]
#
# JOBS folds train at once (default 5). Extra trainer arguments can be given
# in TRAIN_ARGS. CORPORA overrides the treebank folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
jobs=${2:-5}
corpora=${CORPORA:-$root/../shared/corpora}
command -v opencc > /dev/null || { echo "cv_parser.sh: opencc is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in pud hk cfl; do
  opencc -c t2s.json -i "$corpora/zh_$name-ud-test.conllu" -o "$work/zh_$name.conllu"
done
cmake --build "$build" --target quorl_train_parser quorl_parser_eval > /dev/null
gsd="$corpora/zh_gsdsimp-ud-dev.conllu"
read -r -a set_args <<< "$(bash "$root/scripts/parser_training_set.sh" "$corpora" "$work")"
read -r -a extra <<< "${TRAIN_ARGS:-}"

run_fold() {
  local k=$1
  "$build/tools/train_parser/quorl_train_parser" --quiet --out "$work/fold$k.qpm" --fold "$k/5" \
    "${set_args[@]}" "${extra[@]}" &&
  "$build/tools/train_parser/quorl_parser_eval" --model "$work/fold$k.qpm" --conllu "$gsd" \
    --fold "$k/5" > "$work/fold$k.txt"
}
running=0
for k in 0 1 2 3 4; do
  run_fold "$k" &
  running=$((running + 1))
  if (( running >= jobs )); then wait -n; running=$((running - 1)); fi
done
wait
for k in 0 1 2 3 4; do
  echo "fold $k"
  grep -v '^counts' "$work/fold$k.txt"
done
cat "$work"/fold*.txt | awk '
  $1 == "counts" { g[$2] += $3; s[$2] += $4; w[$2] += $5; u[$2] += $6; l[$2] += $7 }
  END {
    for (m in g) printf "pooled %-10s words %6.2f  UAS %6.2f  LAS %6.2f\n", m,
      200 * w[m] / (g[m] + s[m]), 200 * u[m] / (g[m] + s[m]), 200 * l[m] / (g[m] + s[m])
  }' | sort
