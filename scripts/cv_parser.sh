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
# in TRAIN_ARGS. CORPORA overrides the treebank folder. With ALL_TREEBANKS=1
# every treebank is cut into the same five folds: each model is trained
# without fold k of any of them and scored on fold k of each.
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

scored=("gsd=$gsd")
if [[ "${ALL_TREEBANKS:-0}" == 1 ]]; then
  extra+=(--fold-all)
  scored+=("pud=$work/zh_pud.conllu" "hk=$work/zh_hk.conllu" "cfl=$work/zh_cfl.conllu")
fi

run_fold() {
  local k=$1
  "$build/tools/train_parser/quorl_train_parser" --quiet --out "$work/fold$k.qpm" --fold "$k/5" \
    "${set_args[@]}" "${extra[@]}" || return 1
  : > "$work/fold$k.txt"
  for entry in "${scored[@]}"; do
    "$build/tools/train_parser/quorl_parser_eval" --model "$work/fold$k.qpm" \
      --conllu "${entry#*=}" --fold "$k/5" | sed "s/^/${entry%%=*} /" >> "$work/fold$k.txt"
  done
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
  grep -v '^[a-z]* counts' "$work/fold$k.txt"
done
cat "$work"/fold*.txt | awk '
  $2 == "counts" {
    m = $1 " " $3
    g[m] += $4; s[m] += $5; w[m] += $6; u[m] += $7; l[m] += $8
  }
  END {
    for (m in g) printf "pooled %-14s words %6.2f  UAS %6.2f  LAS %6.2f\n", m,
      200 * w[m] / (g[m] + s[m]), 200 * u[m] / (g[m] + s[m]), 200 * l[m] / (g[m] + s[m])
  }' | sort
